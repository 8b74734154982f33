#pragma once

#include <QColor>
#include <QLabel>

namespace stovix {

// A static text with settable background, text colour, bold font and sunken edge.
class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(const QString& text = {}, QWidget* parent = nullptr);

    CLabel& SetBkColor(const QColor& color);
    CLabel& SetTextColor(const QColor& color);
    CLabel& SetFontBold(bool bold);
    CLabel& SetSunken(bool sunken);
    CLabel& SetTransparent(bool transparent);

    // The look every value field shares: ivory background, grey-green bold text, sunken edge.
    CLabel& SetValueLook();

    QColor BkColor() const { return m_background; }
    QColor TextColor() const { return m_text; }

private:
    void ApplyPalette();

    QColor m_background;
    QColor m_text;
};

}  // namespace stovix
