/*
 * Keeps the colours as they were set apart from those on screen: the setters store a colour, and
 * ApplyPalette derives the label's palette from it and the parent's palette, anew when palettes
 * change. Fitting the text is a separate matter: TextRoom measures, IsElided decides, and
 * painting, ShownText and the tooltip follow that decision, so they agree on whether the text is
 * cut. Cutting is off until SetValueLook turns it on.
 */
#include "gui/kit/Label.h"

#include "gui/kit/ThemeColors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace stovix {

CLabel::CLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QColor CLabel::BkColor() const
{
    return m_background.isValid() ? m_background : palette().color(QPalette::Window);
}

QColor CLabel::TextColor() const
{
    return m_text.isValid() ? m_text : palette().color(QPalette::WindowText);
}

CLabel& CLabel::SetBkColor(const QColor& color)
{
    m_background = color;
    // Without this a child label would not fill its background with the colour.
    setAutoFillBackground(true);
    ApplyPalette();
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& color)
{
    m_text = color;
    ApplyPalette();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken)
{
    setFrameShape(sunken ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    return *this;
}

CLabel& CLabel::SetValueLook()
{
    m_elides = true;
    setAlignment(Qt::AlignCenter);
    return SetBkColor(QColor(255, 251, 240)).SetFontBold(true).SetTextColor(QColor(125, 135, 125)).SetSunken(true);
}

int CLabel::TextRoom() const
{
    // Inside a frame the text keeps half an "x" from the edge on either side.
    const int padding = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // With a content width of 100, no margin and an "x" 7 wide, the padding is 3 and the room 94.
    return contentsRect().width() - 2 * margin() - 2 * padding;
}

bool CLabel::IsElided() const
{
    return m_elides && !wordWrap() && fontMetrics().horizontalAdvance(text()) > TextRoom();
}

QString CLabel::ShownText() const
{
    return IsElided() ? fontMetrics().elidedText(text(), Qt::ElideRight, TextRoom()) : text();
}

QString CLabel::ToolTipText() const
{
    if (!toolTip().isEmpty())
        return toolTip();
    return IsElided() ? text() : QString();
}

bool CLabel::event(QEvent* event)
{
    // The window around may take the new palette after this field: choose once all have it.
    const bool paletteChanged =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // Several palette events arriving before the queued call runs lead to one ApplyPalette, not
    // one each.
    if (paletteChanged && !m_applying && !m_reapplyQueued) {
        m_reapplyQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_reapplyQueued = false;
                ApplyPalette();
            },
            Qt::QueuedConnection);
    }
    // A tooltip set on the label takes the normal way through QLabel. Without one, the whole text
    // appears if it is cut, and otherwise a tip still showing is taken away.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (IsElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void CLabel::paintEvent(QPaintEvent* event)
{
    if (!IsElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's own painting is bypassed for a cut text, so the frame has to be drawn here.
    drawFrame(&painter);
    // Gets the padding back out of TextRoom: (100 - 94) / 2 = 3.
    const int padding = (contentsRect().width() - 2 * margin() - TextRoom()) / 2;
    const QRect area = contentsRect().adjusted(padding, margin(), -padding, -margin());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void CLabel::ApplyPalette()
{
    if (!m_background.isValid() && !m_text.isValid())
        return;
    // Chosen against the window the field stands in, not against its own colours.
    const QPalette ambient = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const QColor background =
        m_background.isValid() ? theme::Background(m_background, ambient) : ambient.color(QPalette::Window);
    // Needs the background worked out just before, since the text has to stand out from the colour
    // really shown.
    const QColor text =
        m_text.isValid() ? theme::Text(m_text, background, ambient) : ambient.color(QPalette::WindowText);
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, text);
    }
    // Disabled text keeps its own colour; only the background follows.
    p.setColor(QPalette::Disabled, QPalette::Window, background);
    // setPalette delivers a PaletteChange event before it returns; the flag stops event() from
    // queueing another round for it.
    m_applying = true;
    setPalette(p);
    m_applying = false;
}

}  // namespace stovix
