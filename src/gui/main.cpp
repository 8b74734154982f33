#include "gui/app/ProgramIcon.h"
#include "gui/app/StovixApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stovix"));
    QApplication::setOrganizationName(QStringLiteral("Nordvale"));
    QApplication::setWindowIcon(stovix::ProgramIcon());
    // Closing the log window must not end the program; the main window's modal loop does.
    QApplication::setQuitOnLastWindowClosed(false);

    stovix::CStovixApp app;
    return app.Run();
}
