#include "gui/app/StovixDlg.h"

#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "gui/app/AboutDlg.h"
#include "gui/app/HelpWindow.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/ProgramIcon.h"
#include "gui/app/SplashDlg.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace stovix {

CStovixDlg::CStovixDlg(const AppContext& context, CLogDlg* logDlg, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_context(context),
      m_logDlg(logDlg),
      m_tabs(new CMyTabCtrl(this))
{
    setWindowTitle(QString::fromLatin1(version::kProgramName));
    setWindowIcon(ProgramIcon());
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(313, 254));

    SetControlId(m_tabs, 1000);
    units.Place(m_tabs, 3, 3, 307, 230);

    auto* log = new QPushButton(QStringLiteral("&Log"), this);
    SetControlId(log, 1080);
    units.Place(log, 3, 236, 21, 14);
    connect(log, &QPushButton::clicked, this, &CStovixDlg::OnLog);

    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    SetControlId(help, 1235);
    units.Place(help, 207, 236, 50, 14);
    connect(help, &QPushButton::clicked, this, &CStovixDlg::OnHelp);

    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    SetControlId(exit, 1);
    units.Place(exit, 260, 236, 50, 14);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    m_tabs->CreatePages(m_context);
    // No button of this window is a default one, not even for a while: a dialog makes the first
    // button that ever had the focus its default for good, and Enter anywhere would press it.
    // Enter presses the button that has the focus (keyPressEvent).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // The splash stays two more seconds; the window's loop runs meanwhile.
    QTimer::singleShot(kSplashDelayMs, Qt::PreciseTimer, this, &CStovixDlg::EndSplash);
}

void CStovixDlg::OnLog()
{
    // Saved at exit, so the log window also opens at every later start.
    m_context.settings.Logging = true;
    emit m_context.events.SettingsChanged();
    if (m_logDlg)
        m_logDlg->ShowAndRaise();
}

void CStovixDlg::SetSplash(CSplashDlg* splash)
{
    m_splash = splash;
}

void CStovixDlg::EndSplash()
{
    if (m_splash)
        m_splash->End();
    raise();
    activateWindow();
}

CHelpWindow* CStovixDlg::HelpWindow() const
{
    return m_help;
}

void CStovixDlg::OnHelp()
{
    // The guide is built into the program, so Help works wherever the program runs.
    if (!m_help)
        m_help = new CHelpWindow(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CStovixDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

int CStovixDlg::RunUntilClosed()
{
    // exec() would make this window application-modal and so freeze the log window, which is
    // no child of it. The window owns nothing else to block, so its loop blocks nothing.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setResult(0);
    show();
    if (isVisible())
        loop.exec();
    return result();
}

void CStovixDlg::EndWithoutAsking()
{
    m_endWithoutAsking = true;
    // A dialog's own loop (results, a message box, the question below) must end before this
    // window's can.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog != this && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

bool CStovixDlg::RunActive()
{
    CTabDiagnostic* diagnostic = m_tabs->DiagnosticPage();
    return diagnostic && (m_context.run.Running || diagnostic->Controller().Preparing());
}

void CStovixDlg::done(int result)
{
    // The module threads use the Diagnostic page: the run ends and they are gone before the
    // pages go. Events are handled meanwhile, so a second close lands here again.
    if (m_closing)
        return;
    m_closing = true;
    if (!m_endWithoutAsking && RunActive()) {
        // One stray key must not end a run of many hours.
        const auto answer = ShowMessageBox({this, QString::fromLatin1(kStopRunQuestion), QMessageBox::Warning,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        // A signal to end the program may have come while the question was open.
        if (answer != QMessageBox::Yes && !m_endWithoutAsking) {
            m_closing = false;
            return;
        }
    }
    if (CTabDiagnostic* diagnostic = m_tabs->DiagnosticPage())
        diagnostic->EndForClose();
    QDialog::done(result);
    m_closing = false;
}

void CStovixDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter or Escape in a field of a page (the hours, an e-mail address) is no request to end the
    // program, nor to press a button.
    QWidget* focus = QApplication::focusWidget();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((enter || key == Qt::Key_Escape) && IsTextField(focus)) {
        event->accept();
        return;
    }
    if (enter) {
        if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled() && isAncestorOf(button))
            button->animateClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CStovixDlg::IsTextField(const QWidget* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

void CStovixDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Come to the front once, when the window opens; never again on its own, so the log window
    // stays usable beside it.
    if (!m_broughtToFront) {
        m_broughtToFront = true;
        raise();
        activateWindow();
    }
}

void CStovixDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Linux desktops have no system menu to extend: the About entry lives here.
    const QString text = QString::fromStdString(LoadString(ids::kAboutMenuEntry));
    if (text.isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(text, this, &CStovixDlg::OnAbout);
    menu.exec(event->globalPos());
}

}  // namespace stovix
