#include "gui/app/StovixApp.h"

#include "core/certificate/MachineIdentity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/log/Banner.h"
#include "core/log/EventLog.h"
#include "core/log/LogFile.h"
#include "core/settings/AppSettings.h"
#include "core/settings/CertificateKeySetting.h"
#include "core/settings/MachineSettings.h"
#include "core/strings/StringTable.h"
#include "gui/app/AppContext.h"
#include "gui/app/QuitSignals.h"
#include "gui/app/SplashDlg.h"
#include "gui/app/StovixDlg.h"
#include "gui/kit/FlatStyle.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/settings/SettingsErrorBox.h"
#include "platform/CRand.h"
#include "platform/Paths.h"
#include "platform/Priority.h"
#include "platform/RegistryStore.h"
#include <ctime>

#include <QApplication>
#include <exception>

namespace stovix {

CStovixApp::CStovixApp() = default;
CStovixApp::~CStovixApp() = default;

bool CStovixApp::InitInstance()
{
    // Logout, shutdown and Ctrl-C end the program as Exit does: the run stops cleanly, the
    // settings are saved and the end banner is logged.
    m_quitSignals = std::make_unique<CQuitSignals>();
    try {
        m_splash = std::make_unique<CSplashDlg>();
        m_splash->Start();

        TrimLogFileAtStartup(paths::LogFilePath());

        m_logDlg =
            std::make_unique<CLogDlg>(EventLog::Instance(), QString::fromStdString(paths::LogFilePath().string()));
        m_logDlg->show();

        StartupWork();

        m_logDlg->setVisible(TheAppSettings().Logging);

        LogComment(ids::kInitializingWinsock);
        // Sockets need no initialisation on this system; the step always succeeds.

        LogComment(ids::kLoadingMainWindow);
        m_events = std::make_unique<AppEvents>();
        // The main window hands the process's records to every page.
        const AppContext context{TheAppSettings(), TheProcessorInfo(), TheRunState(), EventLog::Instance(), *m_events};
        CStovixDlg main(context, m_logDlg.get());
        main.SetSplash(m_splash.get());
        QObject::connect(m_quitSignals.get(), &CQuitSignals::Received, &main, &CStovixDlg::EndWithoutAsking);
        if (onMainWindow)
            onMainWindow(main);
        // A signal during start-up: the window is not shown at all.
        if (!CQuitSignals::Pending())
            main.RunUntilClosed();
    } catch (...) {
        if (m_splash)
            m_splash->End();  // it would hide the box
        ShowMessageBox({nullptr, QString::fromStdString(LoadString(ids::kCriticalException)), QMessageBox::Critical});
        LogError(ids::kCriticalException);
    }
    // The main window may have closed before it ended the splash.
    if (m_splash)
        m_splash->End();
    return false;
}

void CStovixApp::StartupWork()
{
    SRand(static_cast<std::uint32_t>(std::time(nullptr)));

    LogText(StartBanner(LocalNow()));

    LogComment(ids::kSettingThreadPriority);
    priority::SetCurrentThreadPriority(priority::kThreadHighest);  // a refusal is silent

    TakeMachineIdentity();
    RegistryStore store(RegistryStore::UserFolder());
    SettingsErrorBox errorBox;
    LoadSettingsForThisMachine(store, errorBox);
    UseCertificateKeySetting();

    if (TheAppSettings().VisualEffects)
        FlatStyle::Install();
    TheRunState().Running = false;
}

int CStovixApp::ExitInstance()
{
    LogComment(ids::kWritingRegistry);
    SettingsErrorBox errorBox;
    TheAppSettings().SaveSettings(&errorBox);
    LogText(EndBanner(LocalNow()));
    m_quitSignals.reset();
    return 0;
}

int CStovixApp::Run()
{
    InitInstance();
    return ExitInstance();
}

}  // namespace stovix
