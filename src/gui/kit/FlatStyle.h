#pragma once

#include <QColor>
#include <QProxyStyle>

namespace stovix {

// The flat look of the standard controls: push buttons, check boxes, radio buttons, edit, combo
// and spin boxes get a thin border of one colour instead of a raised or sunken bevel, and the
// border is hot-tracked: it lights up while the mouse is over the control (edit controls also
// while they have the focus). A push button with the focus has a lit ring inside its border, and
// the default button's border is in the text colour. Everything else is drawn by the style it
// wraps.
class FlatStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps a fresh instance of the application's current style (of the style inside it, when the
    // desktop wrapped one style in another).
    FlatStyle();

    // Makes the flat look the application's style (once; a second call changes nothing).
    static void Install();

    using QProxyStyle::polish;
    void polish(QWidget* widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // The border colour for a control in `option`'s state: the highlight colour while hot (or
    // focused, when `focusLights`), else the palette's dark shade; disabled controls stay muted.
    static QColor BorderColor(const QStyleOption& option, bool focusLights);
};

}  // namespace stovix
