#include "gui/kit/Label.h"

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
    setAlignment(Qt::AlignCenter);
    return SetBkColor(QColor(255, 251, 240)).SetFontBold(true).SetTextColor(QColor(125, 135, 125)).SetSunken(true);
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
