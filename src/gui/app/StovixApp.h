#pragma once

#include <functional>
#include <memory>

namespace stovix {

class AppEvents;
class CLogDlg;
class CQuitSignals;
class CSplashDlg;
class CStovixDlg;

// The program run: start-up, the main window for as long as the user works, shut-down.
class CStovixApp {
public:
    CStovixApp();
    ~CStovixApp();

    // Start-up and the modal main window. Always false: there is no further message loop.
    bool InitInstance();
    // Shut-down; returns the process exit code.
    int ExitInstance();
    // Both, in order.
    int Run();

    CLogDlg* LogDlg() const { return m_logDlg.get(); }
    CSplashDlg* Splash() const { return m_splash.get(); }

    // Called with the main window just before its modal loop starts (tests drive it from here).
    std::function<void(CStovixDlg&)> onMainWindow;

private:
    void StartupWork();

    std::unique_ptr<CQuitSignals> m_quitSignals;  // from start-up to the end of shut-down
    std::unique_ptr<CSplashDlg> m_splash;
    std::unique_ptr<CLogDlg> m_logDlg;
    std::unique_ptr<AppEvents> m_events;  // outlives the main window and its pages
};

}  // namespace stovix
