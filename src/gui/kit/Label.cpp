#include "gui/kit/Label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace stovix {

CLabel::CLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    m_background = palette().color(QPalette::Window);
    m_text = palette().color(QPalette::WindowText);
}

CLabel& CLabel::SetBkColor(const QColor& color)
{
    m_background = color;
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

CLabel& CLabel::SetTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_TranslucentBackground, transparent);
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
    drawFrame(&painter);
    const int padding = (contentsRect().width() - 2 * margin() - TextRoom()) / 2;
    const QRect area = contentsRect().adjusted(padding, margin(), -padding, -margin());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void CLabel::ApplyPalette()
{
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, m_background);
        p.setColor(group, QPalette::WindowText, m_text);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, m_background);
    setPalette(p);
}

}  // namespace stovix
