#pragma once

#include <QColor>
#include <QLabel>

namespace stovix {

// A static text with settable background, text colour, bold font and sunken edge. The colours set
// are those designed for a light window; the field shows them chosen against the palette it sits
// in (ThemeColors), also after the palette changes.
class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(const QString& text = {}, QWidget* parent = nullptr);

    CLabel& SetBkColor(const QColor& color);
    CLabel& SetTextColor(const QColor& color);
    CLabel& SetFontBold(bool bold);
    CLabel& SetSunken(bool sunken);

    // The look every value field shares: ivory background, grey-green bold text, sunken edge. A
    // value field shows its whole text, or, when the text is wider than the field, its beginning
    // ending in "…" with the whole text as the tooltip.
    CLabel& SetValueLook();

    // The text as the field shows it now, and the tooltip it shows (empty for none).
    QString ShownText() const;
    QString ToolTipText() const;

    // The colours as designed; the palette holds those the field shows.
    QColor BkColor() const;
    QColor TextColor() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyPalette();
    // The width the text has inside the edge and its padding.
    int TextRoom() const;
    bool IsElided() const;

    QColor m_background;  // as designed; none: the window's own
    QColor m_text;        // as designed; none: the window's own
    bool m_elides = false;
    bool m_applying = false;
    bool m_reapplyQueued = false;
};

}  // namespace stovix
