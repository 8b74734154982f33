/*
 * Lays out one label in a frameless window that stays on top, and draws its frame by hand. Start()
 * can be called repeatedly, since it replaces the text and then centres, shows and raises the same
 * window.
 */
#include "gui/app/Message.h"

#include "gui/kit/DialogUnits.h"

#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

namespace stovix {

CMessage::CMessage(QWidget* parent)
    : CTransientDlg(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_text(new QLabel(QStringLiteral("TEXT"), this))
{
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(271, 20));

    SetControlId(m_text, 1191);
    units.Place(m_text, 7, 5, 257, 10);
    m_text->setAlignment(Qt::AlignCenter);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
}

void CMessage::Start(const QString& text)
{
    m_text->setText(text);
    CenterOnScreen();
    show();
    raise();
}

QString CMessage::Text() const
{
    return m_text->text();
}

void CMessage::paintEvent(QPaintEvent* event)
{
    CTransientDlg::paintEvent(event);
    // The dialog frame a captionless modal box has.
    QPainter painter(this);
    // Drawn after the base class has painted, so the frame lies on top; false makes the panel look
    // raised, not sunken.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

}  // namespace stovix
