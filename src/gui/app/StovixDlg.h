#pragma once

#include "gui/app/AppContext.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace stovix {

class CHelpWindow;
class CLogDlg;
class CMyTabCtrl;
class CSplashDlg;

// The main window: the seven tabs, "&Log", "&Help" and "E&xit". Closing it ends the program:
// Exit, the close box, or Escape anywhere but in a text field. It has no default button: Enter
// presses the button that has the focus and nothing else. It hands `context` to every tab.
class CStovixDlg : public QDialog {
    Q_OBJECT
public:
    CStovixDlg(const AppContext& context, CLogDlg* logDlg, QWidget* parent = nullptr);

    CMyTabCtrl* Tabs() const { return m_tabs; }

    // The splash window start-up shows; it ends kSplashDelayMs after the pages were created.
    void SetSplash(CSplashDlg* splash);
    static constexpr int kSplashDelayMs = 2000;

    // The user guide's window, once Help has opened it.
    CHelpWindow* HelpWindow() const;

    // Asked before Exit, Escape or the close box end the program during a diagnostic run.
    static constexpr const char* kStopRunQuestion = "A diagnostic is running. Stop it and exit?";

    // Shows the window and runs its loop until it closes; returns how it closed. Unlike exec(),
    // no other window of the program is blocked meanwhile: the log window stays usable.
    int RunUntilClosed();

    // Closes the window as Exit does, without asking, also from inside another dialog's loop
    // (a signal to end the program): open dialogs are cancelled first.
    void EndWithoutAsking();

    // A diagnostic run is being prepared or under way.
    bool RunActive();

    // Where Enter and Escape are the field's own keys: they never end the program there.
    static bool IsTextField(const QWidget* widget);

public slots:
    void OnLog();
    void OnHelp();
    void OnAbout();
    void EndSplash();
    // Closing ends a diagnostic run still going, and waits for its module threads, first. During
    // a run the user is asked (default No) unless EndWithoutAsking() closes the window.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppContext m_context;
    CLogDlg* m_logDlg;
    CMyTabCtrl* m_tabs;
    QPointer<CSplashDlg> m_splash;
    QPointer<CHelpWindow> m_help;
    bool m_broughtToFront = false;
    bool m_closing = false;
    bool m_endWithoutAsking = false;
};

}  // namespace stovix
