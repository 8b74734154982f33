/*
 * Runs the whole application start-up on a temporary drive directory, closes the main window at
 * once, then checks the order of the logged steps and the processor record that start-up leaves
 * behind.
 */
#include "core/cpu/ProcessorInfo.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace stovix {
namespace {

TEST(StartupProcessorInfo, StartUpIdentifiesTheProcessorBetweenThePriorityAndTheRegistrySteps)
{
    test::TempDir dir;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string previous = std::getenv("STOVIX_DRIVE_C") ? std::getenv("STOVIX_DRIVE_C") : "";
    setenv("STOVIX_DRIVE_C", dir.Path().c_str(), 1);
    const QString style = QApplication::style()->name();
    CStovixApp app;
    // Run() blocks while the main window is open; the zero timer accepts it once events are
    // handled.
    app.onMainWindow = [](CStovixDlg& main) { QTimer::singleShot(0, &main, &QDialog::accept); };
    app.Run();
    const std::string log = test::ReadFile(paths::LogFilePath());
    // Restored only after the log path was used, but before the first ASSERT, which could leave
    // the test early.
    setenv("STOVIX_DRIVE_C", previous.c_str(), 1);
    QApplication::setStyle(style);  // start-up may have installed the flat look

    const std::size_t priority = log.find("6002  ");
    const std::size_t detecting = log.find("6004  ");
    const std::size_t caches = log.find("6005  ");
    const std::size_t registry = log.find("6006  ");
    // npos is the largest size_t, so a missing 6004 would pass the comparison with 6002 unless its
    // presence is asserted first.
    ASSERT_NE(detecting, std::string::npos) << log;
    ASSERT_NE(caches, std::string::npos) << log;
    EXPECT_LT(priority, detecting);
    EXPECT_LT(detecting, caches);
    EXPECT_LT(caches, registry);
    EXPECT_NE(log.find("Detecting processor(s)"), std::string::npos);
    EXPECT_NE(log.find("Reading cache(s) informations"), std::string::npos);

    const ProcessorInfo& info = TheProcessorInfo();
    EXPECT_EQ(info.totalProcessors, static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)));
    EXPECT_GE(info.availableProcessors, 1);
    EXPECT_FALSE(info.processorName.empty());
}

}  // namespace
}  // namespace stovix
