/*
 * Draws buttons, line edits, check boxes, radio buttons, combo boxes and spin boxes flat with thin
 * borders, and leaves other elements to the base style. Qt calls the two draw methods with a style
 * option holding the control's state and palette; BorderColor turns that into a lit or a plain
 * border, and DrawFlatBox paints most of the shapes. Colours are read from the option at each
 * call, so a palette change needs no work here.
 */
#include "gui/kit/FlatStyle.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace stovix {
namespace {

// The `focusLights` flag says whether the keyboard focus lights a control as the mouse does:
// fields that take typing pass true, while button frames, check boxes and radio buttons pass
// false. A disabled control is never hot.
bool IsHot(const QStyleOption& option, bool focusLights)
{
    if (!(option.state & QStyle::State_Enabled))
        return false;
    return (option.state & QStyle::State_MouseOver) || (focusLights && (option.state & QStyle::State_HasFocus));
}

// A rectangle whose outermost pixels are the border, filled inside.
void DrawFlatBox(QPainter* painter, const QRect& rect, const QColor& border, const QBrush& fill)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(border);
    painter->setBrush(fill);
    // A one-pixel outline covers one pixel more than the size given, hence the - 1: a 20 x 10
    // rectangle is passed as 19 x 9 and fills exactly 20 x 10.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// A disabled field takes the window colour instead of the field colour, so it no longer looks open
// for typing.
QBrush FieldBrush(const QStyleOption& option)
{
    return option.palette.brush(option.state & QStyle::State_Enabled ? QPalette::Base : QPalette::Window);
}

bool HasFocusMark(const QStyleOption& option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Enabled);
}

// The style a desktop's own proxy style (a theme's) draws with. A proxy around a proxy would not
// see the inner style's calls to itself, and those draw most of a control.
QString InnermostStyleName()
{
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

}  // namespace

// The base is a new instance made by name, because a proxy style takes ownership of its base while
// the application still owns the current style.
FlatStyle::FlatStyle() : QProxyStyle(QStyleFactory::create(InnermostStyleName())) {}

void FlatStyle::Install()
{
    // A repeated call changes nothing while this style is in place. QApplication takes ownership
    // of the new one.
    if (!qobject_cast<FlatStyle*>(QApplication::style()))
        QApplication::setStyle(new FlatStyle);
}

void FlatStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Hot tracking needs hover events and repaints on entering and leaving.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
        qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

QColor FlatStyle::BorderColor(const QStyleOption& option, bool focusLights)
{
    // Lit borders use the active group even in an inactive window; only the plain border has a
    // separate disabled shade.
    if (IsHot(option, focusLights))
        return option.palette.color(QPalette::Active, QPalette::Highlight);
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    return option.palette.color(group, QPalette::Dark);
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // A case that has painted its element returns; a break goes on to the base style below the
    // switch.
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
        // Held down or switched on, the face is darkened alike: darker(112) takes a brightness of
        // 224 to 200.
        const bool down = option->state & (State_Sunken | State_On);
        const QColor face = option->palette.color(QPalette::Button);
        // The default button (what Enter presses) is framed in the text colour; the others light
        // up under the mouse. The focus is a lit ring inside the frame.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The cast gives null for an option of another type, which then counts as not default. A
        // disabled default button gets the ordinary frame too.
        const bool isDefault =
            button && (button->features & QStyleOptionButton::DefaultButton) && (option->state & State_Enabled);
        const QColor frame = isDefault ? option->palette.color(QPalette::ButtonText) : BorderColor(*option, false);
        DrawFlatBox(painter, option->rect, frame, down ? face.darker(112) : face);
        if (HasFocusMark(*option))
            DrawFlatBox(painter, option->rect.adjusted(1, 1, -1, -1), BorderColor(*option, true), Qt::NoBrush);
        return;
    }
    case PE_FrameDefaultButton: return;  // the button's own frame marks it (above)
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->lineWidth <= 0)
            break;  // a frameless field inside another control
        DrawFlatBox(painter, option->rect, BorderColor(*option, true), FieldBrush(*option));
        return;
    }
    // Border only: a fill here would cover what is already drawn inside the field.
    case PE_FrameLineEdit: DrawFlatBox(painter, option->rect, BorderColor(*option, true), Qt::NoBrush); return;
    case PE_IndicatorCheckBox: {
        DrawFlatBox(painter, option->rect, BorderColor(*option, false), FieldBrush(*option));
        // A 13 x 13 box leaves a 7 x 7 square for the mark. The partly checked state is tested
        // first and fills it; an unchecked box leaves it empty.
        const QRect inner = option->rect.adjusted(3, 3, -3, -3);
        if (option->state & State_NoChange) {
            painter->fillRect(inner, option->palette.color(QPalette::Mid));
        } else if (option->state & State_On) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(option->palette.color(QPalette::Text), 1.6));
            // For that box at (0, 0) the tick runs from (3, 6) through (5.8, 9) to (9, 3). Adding
            // 0.0 makes the integers floating point, since braces allow no narrowing to QPointF.
            const QPointF points[] = {{inner.left() + 0.0, inner.center().y() + 0.0},
                                      {inner.left() + inner.width() * 0.4, inner.bottom() + 0.0},
                                      {inner.right() + 0.0, inner.top() + 0.0}};
            painter->drawPolyline(points, 3);
            painter->restore();
        }
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // Half a pixel inwards puts the outline on pixel centres; on the pixel edges antialiasing
        // would smear it over two pixels.
        const QRectF outer = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(BorderColor(*option, false));
        painter->setBrush(FieldBrush(*option));
        painter->drawEllipse(outer);
        if (option->state & State_On) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(option->palette.color(QPalette::Text));
            // Three tenths off each side leaves a dot four tenths wide: an outer width of 12 gives
            // an inset of 3.6 and a dot of 4.8.
            const qreal inset = outer.width() * 0.3;
            painter->drawEllipse(outer.adjusted(inset, inset, -inset, -inset));
        }
        painter->restore();
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); combo && control == CC_ComboBox) {
        // An editable combo box behaves like a line edit, with the field's fill and a border lit
        // by the focus; a plain one has the button's face and lights only under the mouse.
        const QColor border = BorderColor(*option, combo->editable);
        const QBrush fill = combo->editable ? FieldBrush(*option) : option->palette.brush(QPalette::Button);
        DrawFlatBox(painter, option->rect, border, combo->frame ? fill : Qt::NoBrush);
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        painter->save();
        painter->setPen(border);
        // The divider stops one pixel short at both ends, so it does not run over the frame.
        painter->drawLine(arrow.left(), option->rect.top() + 1, arrow.left(), option->rect.bottom() - 1);
        painter->restore();
        // The option is const and shared with the caller, so the arrow's smaller rectangle goes
        // into a copy. Going through proxy() lets a style wrapped around this one draw the arrow.
        QStyleOption arrowOption = *option;
        arrowOption.rect = arrow.adjusted(2, 2, -2, -2);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrowOption, painter, widget);
        return;
    }
    if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option); spin && control == CC_SpinBox) {
        const QColor border = BorderColor(*option, true);
        if (spin->frame)
            DrawFlatBox(painter, option->rect, border, FieldBrush(*option));
        // Without buttons there is neither divider nor arrow, just the box.
        if (spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
            const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
            const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
            painter->save();
            painter->setPen(border);
            painter->drawLine(up.left(), option->rect.top() + 1, up.left(), option->rect.bottom() - 1);
            // QRect::bottom() is the up button's last row, so the line between the buttons lies in
            // the row below it.
            painter->drawLine(up.left(), up.bottom() + 1, option->rect.right() - 1, up.bottom() + 1);
            painter->restore();
            const std::pair<QRect, bool> arrows[] = {
                {up, bool(spin->stepEnabled & QAbstractSpinBox::StepUpEnabled)},
                {down, bool(spin->stepEnabled & QAbstractSpinBox::StepDownEnabled)}};
            for (std::size_t i = 0; i < 2; ++i) {
                QStyleOption arrowOption = *option;
                arrowOption.rect = arrows[i].first.adjusted(2, 2, -2, -2);
                // At an end of the range the option lacks that step direction, and only that arrow
                // is drawn disabled.
                if (!arrows[i].second)
                    arrowOption.state &= ~State_Enabled;
                proxy()->drawPrimitive(i == 0 ? PE_IndicatorArrowUp : PE_IndicatorArrowDown, &arrowOption, painter,
                                       widget);
            }
        }
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace stovix
