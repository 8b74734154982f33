/*
 * Checks that the colours shown by the program's widgets stay readable on a dark desktop and are
 * left as designed on a light one. The fixture switches the whole application to a dark Fusion
 * palette, the tests build real pages and dialogs under it, and the colours found there are
 * compared by contrast ratio with kMinContrast. Style and palette are application-wide state, so
 * the fixture puts both back after each test. The light palette test needs no fixture, as it hands
 * its palette to the colour functions directly.
 */
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"
#include "core/log/TraceNote.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/TabAbout.h"
#include "gui/certificate/CertificationDialog.h"
#include "gui/cpu/FeatureFlags.h"
#include "gui/kit/ButtonST.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"
#include "gui/kit/ThemeColors.h"
#include "gui/log/TraceRowDelegate.h"
#include "gui/settings/TabOptions.h"
#include "gui/support/TabLiveSupport.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace stovix {
namespace {

using theme::Contrast;
using theme::kMinContrast;

// A dark desktop theme as Fusion users set it up: light text on dark greys, a blue link.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(230, 230, 230);
    // Active and Inactive get the same colours, so a result does not depend on whether the test
    // window has the focus. The disabled group gets just its three greyed text roles, below.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
        dark.setColor(group, QPalette::Link, QColor(42, 130, 218));
    }
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

// Runs each test under the dark palette and holds the helpers that turn a widget into a text and
// background pair.
class DarkPaletteTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The name is kept rather than the pointer, because QApplication::setStyle deletes the
        // style it replaces; TearDown has the style created again from this name.
        savedStyle = QApplication::style()->name();
        savedPalette = QApplication::palette();
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Set after the style, so that this palette is the one in force whatever the change of
        // style does to the colours.
        QApplication::setPalette(DarkPalette());
    }
    void TearDown() override
    {
        QApplication::setPalette(savedPalette);
        QApplication::setStyle(savedStyle);
    }

    // A text colour and what it stands on.
    struct Pair {
        std::string what;
        QColor text;
        QColor background;
    };
    // Uses EXPECT rather than ASSERT, so one run reports every unreadable pair with its name and
    // both colours.
    static void ExpectReadable(const std::vector<Pair>& pairs)
    {
        for (const Pair& pair : pairs)
            EXPECT_GE(Contrast(pair.text, pair.background), kMinContrast)
                << pair.what << ": " << pair.text.name().toStdString() << " on "
                << pair.background.name().toStdString();
    }
    // Reads the colours from the label's palette, not from rendered pixels. A label that does not
    // fill its background must have a parent, since the parent's palette is then read without a
    // null check.
    static Pair OfLabel(const std::string& what, const QWidget& label)
    {
        const QPalette& p = label.palette();
        // A label that fills no background of its own shows the window behind it.
        const QColor background = label.autoFillBackground() ? p.color(QPalette::Window)
                                                             : label.parentWidget()->palette().color(QPalette::Window);
        return {what, p.color(QPalette::WindowText), background};
    }

    QString savedStyle;
    QPalette savedPalette;
    // Built with the fixture, so before SetUp changes the palette, and destroyed after the test
    // body. Widgets local to a test that use its context are therefore gone first.
    test::ProcessContext process;
};

// Every colour the program chooses itself reads on what it stands on: the value fields, the
// options tree, the general page's red texts, the log's rows, the feature list, the red notice of
// a certificate and the link buttons.
TEST_F(DarkPaletteTest, EveryColourOfOurOwnReadsOnWhatItStandsOn)
{
    std::vector<Pair> pairs;

    QWidget window;
    auto* value = new CLabel(QStringLiteral("12:00:00"), &window);
    value->SetValueLook();
    pairs.push_back(OfLabel("value field", *value));
    // Contrast alone would also accept dark text on a pale field, so the darkness of the field is
    // checked by itself.
    EXPECT_LT(theme::Luminance(value->palette().color(QPalette::Window)), 0.2) << "no pale field on a dark window";
    // BkColor keeps reporting the designed colour while the palette holds the adapted one; the two
    // differ on purpose under a dark theme.
    EXPECT_EQ(value->BkColor(), QColor(255, 251, 240)) << "the design stays the design";

    CTabOptions options(nullptr, process.Context());
    const QPalette tree = options.Tree()->palette();
    pairs.push_back({"options tree", tree.color(QPalette::Text), tree.color(QPalette::Base)});
    for (int id : {1102, 1103, 1104})
        pairs.push_back(OfLabel("general page field " + std::to_string(id), *FindControl(&options, id)));

    const QPalette list = QApplication::palette();
    const std::unique_ptr<TraceEvent> events[] = {std::make_unique<TraceComment>(-1, "comment"),
                                                  std::make_unique<TraceError>(10000, 10000),
                                                  std::make_unique<TraceNote>(-1, "note")};
    for (const auto& event : events) {
        const Rgb rgb = event->GetColor();
        // The event's colour goes through the delegate's choice first, so the pair holds what a
        // row would show and not the raw colour of the event.
        const auto look = CTraceRowDelegate::LookFor(list, false, false, QColor(rgb.r, rgb.g, rgb.b));
        pairs.push_back({"log row " + event->GetText(), look.text, look.background});
    }

    // The detector is replaced by one that returns a value-initialised result, so the list's
    // colours do not depend on the processor running the test.
    CFeatureFlags flags(nullptr, [] { return DetectedFeatures{}; });
    const QPalette features = flags.List()->palette();
    pairs.push_back({"feature list", features.color(QPalette::Text), features.color(QPalette::Base)});

    CCertificationDialog certificate(process.Context());
    pairs.push_back(OfLabel("certificate notice", *certificate.NoticeLabel()));

    CTabLiveSupport support(process.Context());
    auto* privacy = qobject_cast<CButtonST*>(FindControl(&support, 1079));
    // The cast gives null both for a missing control and for one of another class. The assert then
    // leaves the test before the pointer is used, and before any of the collected pairs is
    // checked.
    ASSERT_NE(privacy, nullptr);
    pairs.push_back({"privacy link", privacy->ShownTextColor(), privacy->ShownBackground()});
    CTabAbout about;
    for (CButtonST* link : {about.MailButton(), about.WebButton()})
        pairs.push_back({"about link", link->ShownTextColor(), link->ShownBackground()});

    ExpectReadable(pairs);
}

// A palette that turns dark while the window is open (the desktop's theme changed) is followed.
TEST_F(DarkPaletteTest, AValueFieldFollowsAPaletteChange)
{
    // SetUp has already gone dark, so the saved palette is put back first. The check below needs
    // it to be a light one, as it expects the designed field colour.
    QApplication::setPalette(savedPalette);
    QWidget window;
    auto* value = new CLabel(QStringLiteral("N/A"), &window);
    value->SetValueLook();
    EXPECT_EQ(value->palette().color(QPalette::Window), QColor(255, 251, 240));

    QApplication::setPalette(DarkPalette());
    // The new palette may reach the label through the event loop, so this keeps processing events
    // until the colour moves or the wait times out. It shows only that the colour changed; the
    // contrast check after it judges the result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value->palette().color(QPalette::Window) != QColor(255, 251, 240); }));
    const QPalette shown = value->palette();
    EXPECT_GE(Contrast(shown.color(QPalette::WindowText), shown.color(QPalette::Window)), kMinContrast);
}

// On a light palette the colours are the design's own.
TEST(LightPaletteTest, TheDesignedColoursAreUsedAsDesigned)
{
    // Taken from the style and not from the application, so a palette set elsewhere has no
    // influence. The assert stops the test if the style's own palette is dark, where the colours
    // would be adapted.
    const QPalette light = QApplication::style()->standardPalette();
    ASSERT_FALSE(theme::IsDark(light));
    EXPECT_EQ(theme::Background(QColor(255, 251, 240), light), QColor(255, 251, 240));
    EXPECT_EQ(theme::Text(QColor(125, 135, 125), QColor(255, 251, 240), light), QColor(125, 135, 125));
    const auto look = CTraceRowDelegate::LookFor(light, false, false, QColor(100, 100, 200));
    EXPECT_EQ(look.text, QColor(100, 100, 200));
}

}  // namespace
}  // namespace stovix
