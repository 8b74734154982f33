#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <functional>
#include <string>

namespace stovix {

// A flat owner-drawn push button with an icon pair (one while the mouse is over it, one while it
// is not), its own background and text colours for both states, and an optional link that is
// opened with the desktop's handler when the button is clicked (a box says so when it cannot be).
class CButtonST : public QAbstractButton {
    Q_OBJECT
public:
    enum ColorIndex { ColorBkIn, ColorFgIn, ColorBkOut, ColorFgOut, ColorCount };

    explicit CButtonST(const QString& text = {}, QWidget* parent = nullptr);

    // `in` shows while the mouse is over the button, `out` otherwise (a null `out` uses `in`).
    void SetIcon(const QIcon& in, const QIcon& out = {});
    // Flat: no bevel until the mouse comes over it (and then only when a border is drawn).
    void SetFlat(bool flat);
    void DrawBorder(bool draw);
    void SetBtnCursor(const QCursor& cursor) { setCursor(cursor); }
    // Until a background colour is set, the button is transparent: the window shows through.
    void SetColor(ColorIndex index, const QColor& color);
    QColor Color(ColorIndex index) const { return m_colors[index]; }
    // The link opened on a click; empty: the click only emits clicked().
    void SetURL(const QString& url) { m_url = url; }
    QString URL() const { return m_url; }

    bool IsFlat() const { return m_flat; }
    bool IsMouseOver() const { return m_mouseOver; }
    // The icon of the current state.
    QIcon CurrentIcon() const;
    // The colour set for the button's text in its current state, and the one it is drawn in: the
    // same, chosen against the background under a dark palette (ThemeColors).
    QColor CurrentTextColor() const;
    QColor ShownTextColor() const;
    // What the text stands on: the background colour set, or the window showing through.
    QColor ShownBackground() const;

    QSize sizeHint() const override;

    // How links are opened: the desktop's handler unless a test puts its own (empty: restore).
    using LinkOpener = std::function<int(const std::string& url)>;
    static void SetLinkOpener(LinkOpener opener);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OpenURL();

    QIcon m_iconIn;
    QIcon m_iconOut;
    QColor m_colors[ColorCount];
    QString m_url;
    bool m_fillBackground = false;
    bool m_flat = false;
    bool m_drawBorder = true;
    bool m_mouseOver = false;
};

// A colour 30 steps lighter in each of red, green and blue, each stopping at 255: how the link
// buttons stand out slightly from the button face they sit on.
QColor LighterBy30(const QColor& color);

}  // namespace stovix
