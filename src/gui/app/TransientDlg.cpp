/*
 * Keeps a dialog open until End(): Escape arrives at done() and the close box at closeEvent(), and
 * both are dropped unless m_ending is set.
 */
#include "gui/app/TransientDlg.h"

#include <QCloseEvent>
#include <QScreen>

namespace stovix {

CTransientDlg::CTransientDlg(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void CTransientDlg::End()
{
    m_ending = true;
    QDialog::done(QDialog::Accepted);
    m_ending = false;
}

void CTransientDlg::done(int result)
{
    if (m_ending)
        QDialog::done(result);
}

void CTransientDlg::closeEvent(QCloseEvent* event)
{
    if (m_ending)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void CTransientDlg::CenterOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // move() positions the outer frame, so the frame is centred, title bar included.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace stovix
