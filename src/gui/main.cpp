#include "core/settings/Version.h"
#include "gui/app/DisplayCheck.h"
#include "gui/app/ProgramIcon.h"
#include "gui/app/QuitSignals.h"
#include "gui/app/StovixApp.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so it needs no display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("stovix %s\n", stovix::version::kNumber);
        return 0;
    }
    // From the first moment on, logout, shutdown and Ctrl-C end the program as Exit does.
    stovix::CQuitSignals::CatchEarly();
    const auto application = stovix::DisplayCheck::MakeApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stovix"));
    QApplication::setOrganizationName(QStringLiteral("Nordvale"));
    QApplication::setWindowIcon(stovix::ProgramIcon());
    // Closing the log window must not end the program; the main window's modal loop does.
    QApplication::setQuitOnLastWindowClosed(false);

    stovix::CStovixApp app;
    return app.Run();
}
