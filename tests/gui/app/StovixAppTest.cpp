#include "core/log/TraceEvent.h"
#include "gui/app/SplashDlg.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "core/strings/StringTable.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>

namespace stovix {
namespace {

std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    const std::string text = test::ReadFile(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class StovixAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("STOVIX_DRIVE_C", dir.Path().c_str(), 1);
        setenv("STOVIX_CONFIG_DIR", (dir / "config").c_str(), 1);
        // A first run: the settings' "cannot open" box is answered here.
        SetMessageBoxHandler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
        styleName = QApplication::style()->name();
    }
    void TearDown() override
    {
        SetMessageBoxHandler({});
        QApplication::setStyle(styleName);  // start-up may have installed the flat look
    }
    test::TempDir dir;
    QString styleName;
};

TEST_F(StovixAppTest, StartAndExitWritesBannersFirstAndLast)
{
    const bool freshProcess = TraceEvent::PeekNextSequence() == 0;
    CStovixApp app;
    app.onMainWindow = [](CStovixDlg& main) { QTimer::singleShot(0, &main, &QDialog::accept); };
    EXPECT_EQ(app.Run(), 0);

    const std::vector<std::string> lines = FileLines(paths::LogFilePath());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines.front(), std::regex(R"(\d{6}\|       [0-9a-f]{8} \* Started at .* \*)")))
        << lines.front();
    if (freshProcess) {
        EXPECT_EQ(lines.front().substr(0, 8), "000000| ");
    }
    // The end banner's own line feed leaves an empty line behind it.
    EXPECT_EQ(lines.back(), "");
    EXPECT_NE(lines[lines.size() - 2].find("* Ended at "), std::string::npos);
    // The log window shows what the file holds.
    EXPECT_EQ(lines.size() - 1, static_cast<std::size_t>(app.LogDlg()->List()->RowCount()));
}

TEST_F(StovixAppTest, ExceptionDuringStartupShowsCriticalErrorAndShutdownStillRuns)
{
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        if (request.text.toStdString() == LoadString(ids::kCriticalException))
            boxes.push_back(request);
        return QMessageBox::Ok;
    });
    CStovixApp app;
    app.onMainWindow = [](CStovixDlg&) { throw std::runtime_error("fault during start-up"); };
    EXPECT_EQ(app.Run(), 0);
    SetMessageBoxHandler({});

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), LoadString(ids::kCriticalException));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    const std::vector<std::string> lines = FileLines(paths::LogFilePath());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[lines.size() - 4].find("10000  "), std::string::npos) << lines[lines.size() - 4];
    EXPECT_NE(lines[lines.size() - 2].find("* Ended at "), std::string::npos);
}

TEST_F(StovixAppTest, SplashCoversStartUpUntilTheMainWindowEndsIt)
{
    CStovixApp app;
    bool splashUp = false;
    app.onMainWindow = [&](CStovixDlg& main) {
        splashUp = app.Splash() && app.Splash()->isVisible();
        // Closed by the user before the splash's two seconds are over.
        QTimer::singleShot(0, &main, &QDialog::accept);
    };
    app.Run();
    EXPECT_TRUE(splashUp);
    ASSERT_NE(app.Splash(), nullptr);
    EXPECT_FALSE(app.Splash()->isVisible());
}

}  // namespace
}  // namespace stovix
