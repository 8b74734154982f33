/*
 * Draws single controls with the flat style into images and compares border pixels with palette
 * colours, so no window has to be shown. A table of elements supplies each control's size and
 * drawing call, and the border test runs every element through the normal, hovered, focused and
 * disabled states. Push button focus and default marking are drawn apart, since they need an
 * option flag and a pixel inside the border. The last test uses real widgets to check that the
 * style turns on the hover events that hot tracking relies on.
 */
#include "gui/kit/FlatStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace stovix {
namespace {

// One control drawn by the style into an image of its own size.
struct Element {
    const char* name;
    QSize size;
    bool focusLights;  // edit fields light up with the focus too
    // Receives the state from the caller, so the same element can be drawn enabled, hovered,
    // focused or disabled. The painter is already open on the target image.
    std::function<void(const QStyle&, QStyle::State, QPainter&, const QRect&)> draw;
};

QImage Render(const QStyle& style, const Element& element, QStyle::State state)
{
    QImage image(element.size, QImage::Format_ARGB32);
    // A new QImage has undefined contents. The fill makes a border pixel the style failed to draw
    // come out magenta instead of a chance value.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    element.draw(style, state, painter, image.rect());
    return image;
}

// Fills the fields that every option type shares; each caller adds those of its own type. The
// state replaces the option's default flags, so a state without State_Enabled describes a disabled
// control.
template <typename Option>
Option MakeOption(QStyle::State state, const QRect& rect)
{
    Option option;
    option.state = state;
    option.rect = rect;
    option.palette = QApplication::palette();
    return option;
}

std::vector<Element> Elements()
{
    return {
        {"push button",
         {60, 22},
         false,
         [](const QStyle& style, QStyle::State state, QPainter& painter, const QRect& rect) {
             auto option = MakeOption<QStyleOptionButton>(state, rect);
             style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
         }},
        {"edit box",
         {80, 20},
         true,
         [](const QStyle& style, QStyle::State state, QPainter& painter, const QRect& rect) {
             auto option = MakeOption<QStyleOptionFrame>(state, rect);
             // A QStyleOptionFrame starts with a line width of 0, which stands for no frame, and
             // the border is what gets measured here.
             option.lineWidth = 1;
             style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
         }},
        {"check box",
         {13, 13},
         false,
         [](const QStyle& style, QStyle::State state, QPainter& painter, const QRect& rect) {
             // State_On is added to whatever state is asked for, so the box is drawn ticked and
             // its border is checked with the mark present.
             auto option = MakeOption<QStyleOptionButton>(state | QStyle::State_On, rect);
             style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
         }},
        {"combo box",
         {90, 20},
         false,
         [](const QStyle& style, QStyle::State state, QPainter& painter, const QRect& rect) {
             auto option = MakeOption<QStyleOptionComboBox>(state, rect);
             option.frame = true;
             option.subControls = QStyle::SC_All;
             style.drawComplexControl(QStyle::CC_ComboBox, &option, &painter);
         }},
        {"spin box",
         {70, 20},
         true,
         [](const QStyle& style, QStyle::State state, QPainter& painter, const QRect& rect) {
             auto option = MakeOption<QStyleOptionSpinBox>(state, rect);
             option.frame = true;
             option.subControls = QStyle::SC_All;
             // The option starts with no step enabled; with both set, the arrows are described as
             // usable in either direction.
             option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
             style.drawComplexControl(QStyle::CC_SpinBox, &option, &painter);
         }},
    };
}

// The four corners and the middles of the four sides: the whole border.
std::vector<QPoint> BorderPoints(const QSize& size)
{
    // The last pixel lies at size minus one. For 60 x 22, r is 59 and b is 21, so the side middles
    // are (29, 0), (29, 21), (0, 10) and (59, 10).
    const int r = size.width() - 1, b = size.height() - 1;
    return {{0, 0}, {r, 0}, {0, b}, {r, b}, {r / 2, 0}, {r / 2, b}, {0, b / 2}, {r, b / 2}};
}

TEST(FlatStyleTest, BordersAreOneFlatColourThatLightsUpWhenHot)
{
    FlatStyle style;
    const QPalette palette = QApplication::palette();
    const QRgb plain = palette.color(QPalette::Active, QPalette::Dark).rgb();
    const QRgb hot = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    // If the palette gave both roles the same colour, the checks below could not tell a lit border
    // from a plain one.
    ASSERT_NE(plain, hot);

    for (const Element& element : Elements()) {
        const QImage normal = Render(style, element, QStyle::State_Enabled);
        const QImage hovered = Render(style, element, QStyle::State_Enabled | QStyle::State_MouseOver);
        const QImage focused = Render(style, element, QStyle::State_Enabled | QStyle::State_HasFocus);
        // Leaving out State_Enabled is what makes this the disabled case. The check asks only that
        // the border is not lit and leaves its exact colour open.
        const QImage disabledHover = Render(style, element, QStyle::State_MouseOver);
        for (const QPoint& p : BorderPoints(element.size)) {
            // Flat: no lighter top-left and darker bottom-right edges.
            EXPECT_EQ(normal.pixel(p), plain) << element.name << " at " << p.x() << "," << p.y();
            EXPECT_EQ(hovered.pixel(p), hot) << element.name << " at " << p.x() << "," << p.y();
            // The edit box and the spin box turn hot with the focus; the push button, check box
            // and combo box must keep the plain border.
            EXPECT_EQ(focused.pixel(p), element.focusLights ? hot : plain) << element.name << " focused";
            EXPECT_NE(disabledHover.pixel(p), hot) << element.name << " disabled";
        }
    }
}

// The keyboard's place shows apart from the mouse's: a focused push button has a lit ring inside
// its border; the default button (what Enter presses) has its border in the text colour.
TEST(FlatStyleTest, FocusAndTheDefaultButtonAreMarked)
{
    FlatStyle style;
    const QPalette palette = QApplication::palette();
    const QSize size(60, 22);
    // Does the work of Render for a push button, but with access to the option, because the
    // default button is marked by a feature flag and not by a state.
    const auto draw = [&](QStyle::State state, bool isDefault) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        auto option = MakeOption<QStyleOptionButton>(state, image.rect());
        if (isDefault)
            option.features |= QStyleOptionButton::DefaultButton;
        style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        return image;
    };
    // One pixel in from the left edge at half height, (1, 11), where the focus ring runs; the
    // border point beside it is (0, 11).
    const QPoint inside(1, size.height() / 2);
    const QPoint border(0, size.height() / 2);
    const QRgb hot = palette.color(QPalette::Active, QPalette::Highlight).rgb();

    EXPECT_EQ(draw(QStyle::State_Enabled, false).pixel(inside), palette.color(QPalette::Button).rgb());
    EXPECT_EQ(draw(QStyle::State_Enabled | QStyle::State_HasFocus, false).pixel(inside), hot);
    EXPECT_EQ(draw(QStyle::State_Enabled, true).pixel(border), palette.color(QPalette::ButtonText).rgb());
    // Both marks can appear together: the ring is drawn inside the border, so being the default
    // button does not hide the focus.
    EXPECT_EQ(draw(QStyle::State_Enabled | QStyle::State_HasFocus, true).pixel(inside), hot);
    EXPECT_NE(draw(QStyle::State_HasFocus, true).pixel(inside), hot) << "a disabled button shows no focus";
}

TEST(FlatStyleTest, ControlsGetHoverEventsForHotTracking)
{
    // Declared before the widgets and so destroyed after them, as QWidget::setStyle does not take
    // ownership.
    FlatStyle style;
    QPushButton button;
    QLineEdit edit;
    QComboBox combo;
    for (QWidget* widget : std::initializer_list<QWidget*>{&button, &edit, &combo}) {
        // Cleared first, so that finding the attribute set afterwards is the style's doing and not
        // a default of the widget.
        widget->setAttribute(Qt::WA_Hover, false);
        widget->setStyle(&style);
        // Polishing normally waits until a widget is shown; this brings it about at once.
        widget->ensurePolished();
        EXPECT_TRUE(widget->testAttribute(Qt::WA_Hover)) << widget->metaObject()->className();
        widget->setStyle(nullptr);
    }
}

}  // namespace
}  // namespace stovix
