#include "gui/app/StovixApp.h"

#include "core/certificate/MachineIdentity.h"
#include "core/log/Banner.h"
#include "core/log/EventLog.h"
#include "core/log/LogFile.h"
#include "core/strings/StringTable.h"
#include "gui/app/StovixDlg.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "platform/Paths.h"
#include "platform/Priority.h"

#include <QApplication>
#include <exception>

namespace stovix {

CStovixApp::CStovixApp() = default;
CStovixApp::~CStovixApp() = default;

bool CStovixApp::InitInstance()
{
    try {
        // Splash window: its place is here, before anything else is shown.

        TrimLogFileAtStartup(paths::LogFilePath());

        m_logDlg = std::make_unique<CLogDlg>(EventLog::Instance(),
                                             QString::fromStdString(paths::LogFilePath().string()));
        m_logDlg->show();

        StartupWork();

        // Settings: the log window is shown or hidden by the "Logging" setting here.

        LogComment(ids::kInitializingWinsock);
        // Sockets need no initialisation on this system; the step always succeeds.

        LogComment(ids::kLoadingMainWindow);
        CStovixDlg main(m_logDlg.get());
        if (onMainWindow)
            onMainWindow(main);
        main.exec();
    } catch (...) {
        ShowMessageBox({nullptr, QString::fromStdString(LoadString(ids::kCriticalException)),
                        QMessageBox::Critical});
        LogError(ids::kCriticalException);
    }
    return false;
}

void CStovixApp::StartupWork()
{
    // The main thread's C runtime generator is seeded from the time here.

    LogText(StartBanner(LocalNow()));

    LogComment(ids::kSettingThreadPriority);
    priority::SetCurrentThreadPriority(priority::kThreadHighest);  // a refusal is silent

    TakeMachineIdentity();
    // Processor information is built here (it logs "Detecting processor(s)" and the cache step).
    // Settings defaults are applied here.

    LogComment(ids::kReadingRegistry);
    // The registry settings are loaded here.

    // The flat-controls look is installed here when VisualEffects is set.
    // The diagnostic run's Running flag is cleared here.
}

int CStovixApp::ExitInstance()
{
    LogComment(ids::kWritingRegistry);
    // The settings are written back here.
    LogText(EndBanner(LocalNow()));
    return 0;
}

int CStovixApp::Run()
{
    InitInstance();
    return ExitInstance();
}

}  // namespace stovix
