/*
 * Covers the general, benchmark and live support pages. Each test fills the settings and processor
 * records first, because a page takes its display from them when it is built, and then checks that
 * a control writes its own field and no other. Check boxes and the precision slider write at once,
 * while the text boxes of the live support page store their value only when they are left. Values
 * that a control cannot represent are shown as well as possible and stay unchanged in the record.
 */
#include "OptionsFixture.h"

#include "core/strings/StringTable.h"
#include "gui/kit/Label.h"
#include "gui/settings/OptionsBenchmarks.h"
#include "gui/settings/OptionsLiveSupport.h"
#include "gui/settings/OptionsSVX.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace stovix {
namespace {

using OptionsPagesTest = test::OptionsFixture;

TEST_F(OptionsPagesTest, GeneralPageNamesTheProcessorAndItsInstructionSets)
{
    // With MMX on from the fixture and SSE off, the list reads "3DNow! MMX ". Every name brings
    // its own trailing space.
    cpu.has3DNow = true;
    cpu.sseUsable = false;
    COptionsSVX page(Context());
    const std::pair<int, const char*> fields[] = {
        {1102, "Optimized for Test Processor 2000"}, {1104, "3DNow! MMX "}, {1103, "Enabled"}};
    for (const auto& [id, text] : fields) {
        auto* field = Find<CLabel>(&page, id);
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(field->TextColor(), QColor(170, 5, 0));
        EXPECT_TRUE(field->font().bold());
    }
    EXPECT_EQ(COptionsSVX::ActiveLibraries(ProcessorInfo{}), "");
}

TEST_F(OptionsPagesTest, GeneralPageBoxesWriteTheirOption)
{
    settings.VisualEffects = true;
    settings.Logging = false;
    COptionsSVX page(Context());
    // Ids are unique within one page only: 1053 is a check box here and the time-out text box on
    // the live support page.
    EXPECT_TRUE(Checked(&page, 1053));
    EXPECT_FALSE(Checked(&page, 1088));
    Find<QCheckBox>(&page, 1053)->click();
    EXPECT_FALSE(settings.VisualEffects);
    Find<QCheckBox>(&page, 1088)->click();
    EXPECT_TRUE(settings.Logging);
}

struct BenchmarkSet {
    int id;
    // A pointer to the member, so that one loop can read and write a different field for each row.
    bool AppSettings::*setting;
};
const BenchmarkSet kBenchmarkSets[] = {
    {1036, &AppSettings::IntBench}, {1037, &AppSettings::FPBench},        {1038, &AppSettings::MMXBench},
    {1039, &AppSettings::SSEBench}, {1040, &AppSettings::ThreeDNowBench}, {1041, &AppSettings::MemBench},
};

TEST_F(OptionsPagesTest, BenchmarkBoxesWriteTheirSet)
{
    // The fixture leaves 3DNow! off, and the box of a set the processor lacks cannot be clicked.
    cpu.has3DNow = true;
    for (const BenchmarkSet& set : kBenchmarkSets) {
        SCOPED_TRACE(set.id);
        for (bool stored : {true, false}) {
            settings.*set.setting = stored;
            COptionsBenchmarks page(Context());
            EXPECT_EQ(Checked(&page, set.id), stored);
            const AppSettings before = settings;
            Find<QCheckBox>(&page, set.id)->click();
            AppSettings expected = before;
            expected.*set.setting = !stored;
            EXPECT_EQ(settings, expected);
        }
    }
}

TEST_F(OptionsPagesTest, SetsTheProcessorLacksCannotBeChosenButShowTheStoredValue)
{
    cpu.hasMMX = false;
    cpu.sseUsable = false;
    cpu.has3DNow = false;
    // Mixed values on purpose: the disabled boxes have to differ, which shows that they follow the
    // record. The module page for MMX differs and shows an unticked box instead.
    settings.MMXBench = false;
    settings.SSEBench = true;
    settings.ThreeDNowBench = true;
    COptionsBenchmarks page(Context());
    for (int id : {1038, 1039, 1040}) {
        EXPECT_FALSE(Enabled(&page, id)) << id;
        EXPECT_EQ(Checked(&page, id), id != 1038) << id;
    }
    for (int id : {1036, 1037, 1041})
        EXPECT_TRUE(Enabled(&page, id)) << id;
}

TEST_F(OptionsPagesTest, PrecisionFieldFollowsTheStoredPrecision)
{
    // Outside 1 to 3 the slider stops at its nearer end but the field stays empty. With 5 the
    // handle is at 3, yet the text for 3 must not appear, as 3 is not what is stored.
    const std::tuple<std::int32_t, int, std::string> cases[] = {
        {1, 1, LoadString(114)}, {2, 2, LoadString(115)}, {3, 3, LoadString(116)}, {5, 3, ""}, {0, 1, ""}, {-1, 1, ""},
    };
    for (const auto& [precision, position, text] : cases) {
        SCOPED_TRACE(precision);
        settings.Precision = precision;
        COptionsBenchmarks page(Context());
        auto* field = Find<CLabel>(&page, 1042);
        EXPECT_EQ(field->text().toStdString(), text);
        EXPECT_EQ(Find<QSlider>(&page, 1043)->value(), position);
        EXPECT_EQ(settings.Precision, precision) << "showing changes nothing";
        EXPECT_EQ(field->BkColor(), QColor(255, 251, 240));
        EXPECT_EQ(field->TextColor(), QColor(125, 135, 125));
        EXPECT_TRUE(field->font().bold());
    }
    EXPECT_EQ(LoadString(115), "Medium accuracy/Medium speed");
}

TEST_F(OptionsPagesTest, MovingThePrecisionSliderWritesAndNamesIt)
{
    // The handle starts at 3 for the stored 5. The first move replaces the value with 2, and the
    // key then goes from 2 to 3.
    settings.Precision = 5;
    COptionsBenchmarks page(Context());
    auto* slider = Find<QSlider>(&page, 1043);
    Drag(slider, 2);
    EXPECT_EQ(settings.Precision, 2);
    EXPECT_EQ(Find<CLabel>(&page, 1042)->text(), "Medium accuracy/Medium speed");
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(settings.Precision, 3);
    EXPECT_EQ(Find<CLabel>(&page, 1042)->text(), "High accuracy/Low speed");
}

class LiveSupportPageTest : public test::OptionsFixture {
protected:
    void LeaveBox(QLineEdit* edit)
    {
        // The event is delivered directly, so the page needs neither a visible window nor real
        // focus. sendEvent returns after handling it, so the settings can be checked right away.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    void TypeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
        LeaveBox(edit);
    }
};

TEST_F(LiveSupportPageTest, ShowsTheStoredValuesAndLowersTheServerAddress)
{
    settings.SMTP = "mail.example.org";
    settings.Port = 587;
    settings.TimeOut = 9;
    COptionsLiveSupport page(Context());
    auto* smtp = Find<QLineEdit>(&page, 1051);
    EXPECT_EQ(smtp->text(), "mail.example.org");
    EXPECT_EQ(Find<QLineEdit>(&page, 1052)->text(), "587");
    EXPECT_EQ(Find<QLineEdit>(&page, 1053)->text(), "9");

    smtp->clear();
    // The box lowers the letters while they are typed, but the record keeps the old address until
    // the box is left.
    QTest::keyClicks(smtp, QStringLiteral("SMTP.Example.COM"));
    EXPECT_EQ(smtp->text(), "smtp.example.com");
    EXPECT_EQ(settings.SMTP, "mail.example.org") << "stored only when the box is left";
    LeaveBox(smtp);
    EXPECT_EQ(settings.SMTP, "smtp.example.com");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LiveSupportPageTest, PortAndTimeOutTakeIntegersOnly)
{
    // An empty optional means the text is refused. Blanks around the number and a single sign are
    // accepted; inner blanks, letters, a double sign and no text are not. 4294967321 is 2^32 + 25
    // and would wrap to 25 in 32 bits. That equals the starting port, so for the port only the
    // message reveals that it was refused.
    const std::pair<const char*, std::optional<std::int32_t>> texts[] = {
        {"110", 110}, {" 2525\t", 2525}, {"-1", -1},  {"+7", 7},          {"0", 0},    {"abc", {}},
        {"", {}},     {"25x", {}},       {"2 5", {}}, {"4294967321", {}}, {"+-3", {}},
    };
    for (int id : {1052, 1053}) {
        for (const auto& [text, value] : texts) {
            SCOPED_TRACE(std::to_string(id) + ": \"" + text + "\"");
            settings.Port = 25;
            settings.TimeOut = 5;
            boxes.clear();
            COptionsLiveSupport page(Context());
            auto* edit = Find<QLineEdit>(&page, id);
            TypeAndLeave(edit, QString::fromLatin1(text));
            const bool isPort = id == 1052;
            // A refused text leaves the value from before, 25 for the port or 5 for the time-out.
            EXPECT_EQ(isPort ? settings.Port : settings.TimeOut, value.value_or(isPort ? 25 : 5));
            EXPECT_EQ(isPort ? settings.TimeOut : settings.Port, isPort ? 5 : 25) << "the other value stays";
            if (value) {
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "Please enter an integer.");
                EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
            }
        }
    }
}

TEST_F(LiveSupportPageTest, NothingIsStoredWhileAnotherBoxHoldsNoInteger)
{
    COptionsLiveSupport page(Context());
    auto* port = Find<QLineEdit>(&page, 1052);
    // Set without leaving the port box, so the single message below comes from leaving the server
    // box.
    port->setText(QStringLiteral("abc"));
    // Leaving one box checks the others too: "abc" in the port box keeps even the valid server
    // address out of the record.
    TypeAndLeave(Find<QLineEdit>(&page, 1051), QStringLiteral("mx.example.net"));
    EXPECT_EQ(settings.SMTP, "");
    EXPECT_EQ(boxes.size(), 1u);

    // The server box still holds its text, so leaving it again is enough to store it. The 26 is
    // now valid but waits until its own box is left.
    port->setText(QStringLiteral("26"));
    LeaveBox(Find<QLineEdit>(&page, 1051));
    EXPECT_EQ(settings.SMTP, "mx.example.net");
    EXPECT_EQ(settings.Port, 25) << "only the box that was left is stored";
}

}  // namespace
}  // namespace stovix
