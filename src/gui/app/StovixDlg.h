#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace stovix {

class CHelpWindow;
class CLogDlg;
class CMyTabCtrl;
class CSplashDlg;

// The main window: the seven tabs, "&Log", "&Help" and "E&xit". Closing it ends the program.
class CStovixDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStovixDlg(CLogDlg* logDlg, QWidget* parent = nullptr);

    CMyTabCtrl* Tabs() const { return m_tabs; }

    // The splash window start-up shows; it ends kSplashDelayMs after the pages were created.
    void SetSplash(CSplashDlg* splash);
    static constexpr int kSplashDelayMs = 2000;

    // The user guide's window, once Help has opened it.
    CHelpWindow* HelpWindow() const;

public slots:
    void OnLog();
    void OnHelp();
    void OnAbout();
    void EndSplash();
    // Closing ends a diagnostic run still going, and waits for its module threads, first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CLogDlg* m_logDlg;
    CMyTabCtrl* m_tabs;
    QPointer<CSplashDlg> m_splash;
    QPointer<CHelpWindow> m_help;
    bool m_broughtToFront = false;
    bool m_closing = false;
};

}  // namespace stovix
