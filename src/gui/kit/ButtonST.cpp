/*
 * Paints a push button wholly by hand and opens its link on a click. The mouse handlers flip one
 * hover flag and ask for a repaint; painting, the size hint and the colour getters read that flag
 * to choose between the two icons and the two colour pairs. The look setters store a value and
 * call update(), so a change shows at the next paint event. The link opener is one function shared
 * by all buttons of the program.
 */
#include "gui/kit/ButtonST.h"

#include "gui/kit/OpenLink.h"
#include "gui/kit/ThemeColors.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <qdrawutil.h>

namespace stovix {
namespace {

constexpr int kMargin = 3;
constexpr int kIconTextGap = 4;

// Built on first use and returned by reference, so SetLinkOpener can assign to it; while it holds
// no function, links go through OpenLinkOrSay.
CButtonST::LinkOpener& Opener()
{
    static CButtonST::LinkOpener opener;
    return opener;
}

}  // namespace

CButtonST::CButtonST(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    const QPalette& p = palette();
    // Both states start with the palette's colours as they are at construction. The background
    // pair is stored but not painted until SetColor turns filling on.
    m_colors[ColorBkIn] = m_colors[ColorBkOut] = p.color(QPalette::Button);
    m_colors[ColorFgIn] = m_colors[ColorFgOut] = p.color(QPalette::ButtonText);
    // Connected here, so the link is opened before slots connected later to clicked() run.
    connect(this, &QAbstractButton::clicked, this, &CButtonST::OpenURL);
}

void CButtonST::SetIcon(const QIcon& in, const QIcon& out)
{
    m_iconIn = in;
    m_iconOut = out.isNull() ? in : out;
    // The icon counts in sizeHint, so the layout has to ask for the size again; a repaint alone
    // would leave the old one.
    updateGeometry();
    update();
}

void CButtonST::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void CButtonST::DrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

void CButtonST::SetColor(ColorIndex index, const QColor& color)
{
    m_colors[index] = color;
    // Setting either background turns filling on for both states; the one not set keeps the button
    // colour from the constructor.
    if (index == ColorBkIn || index == ColorBkOut)
        m_fillBackground = true;
    update();
}

QIcon CButtonST::CurrentIcon() const
{
    return m_mouseOver ? m_iconIn : m_iconOut;
}

QColor CButtonST::CurrentTextColor() const
{
    return m_colors[m_mouseOver ? ColorFgIn : ColorFgOut];
}

QColor CButtonST::ShownBackground() const
{
    if (!m_fillBackground)
        return palette().color(QPalette::Window);
    // A disabled button keeps its "out" background even under the mouse, as in paintEvent.
    return m_colors[m_mouseOver && isEnabled() ? ColorBkIn : ColorBkOut];
}

QColor CButtonST::ShownTextColor() const
{
    return theme::Text(CurrentTextColor(), ShownBackground(), palette());
}

QSize CButtonST::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, this->text());
    const QSize icon = CurrentIcon().isNull() ? QSize() : iconSize();
    const int gap = !icon.isEmpty() && !text.isEmpty() ? kIconTextGap : 0;
    // With a 16 x 16 icon and a text of 40 x 13 this gives 16 + 4 + 40 + 6 + 4 = 70 wide and 16 +
    // 6 = 22 high.
    return {icon.width() + gap + text.width() + 2 * kMargin + 4, std::max(icon.height(), text.height()) + 2 * kMargin};
}

void CButtonST::SetLinkOpener(LinkOpener opener)
{
    Opener() = std::move(opener);
}

void CButtonST::OpenURL()
{
    if (m_url.isEmpty())
        return;
    if (Opener())
        Opener()(m_url.toStdString());
    else
        OpenLinkOrSay(this, m_url);
}

void CButtonST::enterEvent(QEnterEvent* event)
{
    m_mouseOver = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CButtonST::leaveEvent(QEvent* event)
{
    m_mouseOver = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect();
    const bool hot = m_mouseOver && isEnabled();
    if (m_fillBackground)
        painter.fillRect(frame, m_colors[hot ? ColorBkIn : ColorBkOut]);

    // The bevel: always for a standard button; for a flat one only while hot and bordered.
    if (isDown() || isChecked())
        qDrawShadeRect(&painter, frame, palette(), true, 1);
    else if (!m_flat || (hot && m_drawBorder))
        qDrawShadeRect(&painter, frame, palette(), false, 1);

    QRect content = frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // One pixel right and down while pressed, so that icon and text sink with the bevel.
    if (isDown())
        content.translate(1, 1);

    const QIcon icon = CurrentIcon();
    const QString caption = text();
    const QFontMetrics metrics(font());
    const int textWidth = caption.isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, caption).width();
    const int iconWidth = icon.isNull() ? 0 : iconSize().width();
    // The gap counts only when both parts are there. In a content width of 94, an icon of 16 and a
    // text of 40 take 60 with the gap and start (94 - 60) / 2 = 17 pixels in.
    const int gap = iconWidth && textWidth ? kIconTextGap : 0;
    // Icon and text side by side, centred together; clipped on the right when too wide.
    int x = content.left() + std::max(0, (content.width() - iconWidth - gap - textWidth) / 2);
    if (iconWidth) {
        const QRect iconRect(x, content.top() + (content.height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        icon.paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += iconWidth + gap;
    }
    if (textWidth) {
        // A disabled caption takes the palette's disabled colour, whatever SetColor was given.
        painter.setPen(isEnabled() ? ShownTextColor() : palette().color(QPalette::Disabled, QPalette::ButtonText));
        // QRect::right() is left + width - 1, so the + 1 lets the text reach the content's last
        // pixel.
        const QRect textRect(x, content.top(), content.right() - x + 1, content.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = frame.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

QColor LighterBy30(const QColor& color)
{
    // A channel at 240 becomes 255, not 270. The alpha is not carried over: the result is opaque.
    const auto up = [](int value) { return std::min(255, value + 30); };
    return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

}  // namespace stovix
