/*
 * Starts the whole program in-process against a temporary settings store and checks what a user
 * would see: message boxes, the log window and the look. RunProgram stands for one process: it
 * runs the application, samples the state once the event loop turns, closes the main window and
 * then resets the process-wide settings, so a later run can learn earlier values from the store
 * alone. Tests fill the store through StoreSettings before a run and read it back through
 * StoredNumber after it. Message boxes go to a handler that records them in order instead of
 * waiting for a click.
 */
#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "core/settings/Registry.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FlatStyle.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "platform/Paths.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// ValueNames takes this path with its root, while StoredNumber opens the same key through
// CRegistry without the root, so the two strings must change together.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite";

// What the program showed while its main window was up.
struct MainWindowState {
    bool logWindowVisible = false;
    bool flatLook = false;
};

class SettingsStartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("STOVIX_DRIVE_C", drive.Path().c_str(), 1);
        setenv("STOVIX_CONFIG_DIR", config.Path().c_str(), 1);
        // A run with VisualEffects on leaves FlatStyle installed for the whole application. The
        // name kept here lets TearDown put the earlier style back, so that flatLook in the next
        // test reflects that test's own run.
        m_styleName = QApplication::style()->name();
        TheAppSettings() = AppSettings{};  // as in a fresh process
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to go before the fixture does.
        SetMessageBoxHandler({});
        if (qobject_cast<FlatStyle*>(QApplication::style()))
            QApplication::setStyle(m_styleName);
        TheAppSettings() = AppSettings{};
        unsetenv("STOVIX_CONFIG_DIR");
    }

    // One program run; `inMainWindow` runs while the main window is up, before it closes.
    MainWindowState RunProgram(const std::function<void(CStovixApp&, CStovixDlg&)>& inMainWindow = {})
    {
        MainWindowState state;
        CStovixApp app;
        app.onMainWindow = [&](CStovixDlg& main) {
            // The zero timer fires once the event loop runs, after onMainWindow has returned, and
            // accept() then closes the window. Without it Run would wait for a user.
            QTimer::singleShot(0, &main, [&] {
                state.logWindowVisible = app.LogDlg()->isVisible();
                state.flatLook = qobject_cast<FlatStyle*>(QApplication::style()) != nullptr;
                if (inMainWindow)
                    inMainWindow(app, main);
                main.accept();
            });
        };
        app.Run();
        TheAppSettings() = AppSettings{};  // the process ends here
        return state;
    }

    void StoreSettings(bool logging, bool visualEffects)
    {
        AppSettings settings;
        // The defaults are worked out from an empty ProcessorInfo, so the details of the test
        // machine's processor are not passed in.
        settings.ApplyDefaultSettings(ProcessorInfo{});
        settings.Logging = logging;
        settings.VisualEffects = visualEffects;
        RegistryStore store(config.Path());
        ASSERT_TRUE(settings.SaveSettings(store, nullptr));
    }

    // None of the numbers the tests expect from here (-322, 0 and 1) equals the -1 passed to
    // ReadNumber, so a result of -1 cannot pass for a stored value.
    std::int32_t StoredNumber(const char* name)
    {
        RegistryStore store(config.Path());
        CRegistry registry(store);
        registry.Open("Software\\Nordvale\\Stovix Pro Lite", false);
        return registry.ReadNumber(name, -1);
    }

    test::TempDir drive;
    test::TempDir config;
    std::vector<MessageBoxRequest> boxes;

private:
    QString m_styleName;
};

TEST_F(SettingsStartupTest, FirstRunShowsTheErrorOnceRunsOnDefaultsAndLeavesAFullStore)
{
    const MainWindowState state = RunProgram();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: Failed to open registery");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(state.logWindowVisible) << "Logging is on by default";
    EXPECT_TRUE(state.flatLook) << "VisualEffects is on by default";

    const std::string log = test::ReadFile(paths::LogFilePath());
    const std::size_t reading = log.find("| 6006  ");
    const std::size_t failed = log.find("| 6048  ");
    const std::size_t writing = log.find("| 6007  ");
    // The checks below need this position: it is one side of both comparisons and the place where
    // the search for the error text starts.
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_LT(reading, failed);
    EXPECT_LT(failed, writing);
    EXPECT_NE(log.find("Error: Failed to open registery", failed), std::string::npos);

    RegistryStore store(config.Path());
    EXPECT_EQ(store.ValueNames(kKey).size(), 95u);
    EXPECT_EQ(StoredNumber("Version"), -322);

    boxes.clear();
    RunProgram();
    EXPECT_TRUE(boxes.empty()) << "the second run finds the key";
}

TEST_F(SettingsStartupTest, StoredLoggingAndVisualEffectsOffKeepTheLogHiddenAndTheStandardLook)
{
    StoreSettings(false, false);
    const MainWindowState state = RunProgram();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(state.logWindowVisible);
    EXPECT_FALSE(state.flatLook);
    EXPECT_EQ(StoredNumber("Logging"), 0);
}

TEST_F(SettingsStartupTest, TheLogButtonOpensTheLogWindowAtEveryLaterStart)
{
    StoreSettings(false, false);
    bool visibleAfterClick = false;
    // The lambda runs after RunProgram has sampled its state. It checks Logging on the spot
    // because the settings are reset before RunProgram returns. A failed ASSERT leaves just the
    // lambda, so the window still closes and visibleAfterClick stays false.
    RunProgram([&](CStovixApp& app, CStovixDlg& main) {
        auto* button = qobject_cast<QPushButton*>(FindControl(&main, 1080));
        ASSERT_NE(button, nullptr);
        button->click();
        visibleAfterClick = app.LogDlg()->isVisible();
        EXPECT_TRUE(TheAppSettings().Logging);
    });
    EXPECT_TRUE(visibleAfterClick);
    EXPECT_EQ(StoredNumber("Logging"), 1);

    EXPECT_TRUE(RunProgram().logWindowVisible);
}

TEST_F(SettingsStartupTest, ASettingsFolderThatCannotBeWrittenIsReportedAtExit)
{
    // Nothing can be created below a regular file, whatever rights the user has. Opening therefore
    // fails at the start and writing at the exit, which gives the two boxes in that order.
    std::ofstream(config / "plain-file") << "x";
    setenv("STOVIX_CONFIG_DIR", (config / "plain-file" / "stovix").c_str(), 1);
    RunProgram();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error: Failed to open registery");
    EXPECT_EQ(boxes[1].text, "Error: Failed to write in registery");
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
    EXPECT_NE(test::ReadFile(paths::LogFilePath()).find("| 0120  "), std::string::npos);
}

}  // namespace
}  // namespace stovix
