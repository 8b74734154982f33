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

    // The look every value field shares: ivory background, grey-green bold text, sunken edge. A
    // value field shows its whole text, or, when the text is wider than the field, its beginning
    // ending in "…" with the whole text as the tooltip.
    CLabel& SetValueLook();

    // The text as the field shows it now, and the tooltip it shows (empty for none).
    QString ShownText() const;
    QString ToolTipText() const;

    QColor BkColor() const { return m_background; }
    QColor TextColor() const { return m_text; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyPalette();
    // The width the text has inside the edge and its padding.
    int TextRoom() const;
    bool IsElided() const;

    QColor m_background;
    QColor m_text;
    bool m_elides = false;
};

}  // namespace stovix
