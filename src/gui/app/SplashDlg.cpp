/*
 * Shows the splash picture with the program name over it and gives way to modal dialogs. Between
 * Start() and End() an event filter on the application watches windows being shown and hidden. The
 * splash hides when a modal one appears and returns once none is left. Two flags carry this: m_up
 * says the splash is wanted, m_steppedAside that it is hidden for a dialog.
 */
#include "gui/app/SplashDlg.h"

#include "core/settings/Version.h"
#include "gui/app/Assets.h"
#include "gui/kit/DialogUnits.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace stovix {

CSplashDlg::CSplashDlg(QWidget* parent)
    : CTransientDlg(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_version(new QLabel(this))
{
    InitAssets();
    m_picture.load(QStringLiteral(":/stovix/splash.png"));

    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(400, 135));

    SetControlId(m_version, 1231);
    units.Place(m_version, 7, 122, 332, 8);
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    // Transparent: the picture shows through around the letters.
    m_version->setAutoFillBackground(false);
    m_version->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 214, 226));
    m_version->setPalette(palette);
    m_version->setText(QString::fromLatin1(version::kProgramName));
}

CSplashDlg::~CSplashDlg()
{
    // Still up means End() has not run, so the filter has to come off here.
    if (m_up)
        qApp->removeEventFilter(this);
}

void CSplashDlg::Start()
{
    // Installed only on the first of several Starts; m_up also records that the filter is in
    // place.
    if (!m_up)
        qApp->installEventFilter(this);
    m_up = true;
    m_steppedAside = false;
    CenterOnScreen();
    show();
    raise();
    // A dialog that was already open sends no new Show event to the filter, so it has to be looked
    // for here.
    if (ModalDialogOpen()) {
        m_steppedAside = true;
        hide();
    }
}

void CSplashDlg::End()
{
    if (m_up)
        qApp->removeEventFilter(this);
    // Cleared so that a ComeBackIfClear() still queued on the timer finds nothing to do and cannot
    // show the splash after its end.
    m_up = false;
    m_steppedAside = false;
    CTransientDlg::End();
}

bool CSplashDlg::ModalDialogOpen() const
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isModal())
            return true;
    }
    return false;
}

void CSplashDlg::ComeBackIfClear()
{
    // If a second modal dialog is still open when the first closes, the splash stays hidden, and
    // the Hide event of the second brings the next try.
    if (!m_up || !m_steppedAside || ModalDialogOpen())
        return;
    m_steppedAside = false;
    show();
    raise();
}

bool CSplashDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A modal dialog takes the focus; it must not open underneath the splash.
    if (m_up && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            if (event->type() == QEvent::Show && !m_steppedAside) {
                m_steppedAside = true;
                hide();
            } else if (event->type() == QEvent::Hide && m_steppedAside) {
                // Once the dialog is really gone; another one may open in its place.
                QTimer::singleShot(0, this, &CSplashDlg::ComeBackIfClear);
            }
        }
    }
    // The event is only observed here; the dialog still receives its Show or Hide.
    return CTransientDlg::eventFilter(watched, event);
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture to the whole window, whose pixel size follows the dialog font.
    painter.drawPixmap(rect(), m_picture);
}

}  // namespace stovix
