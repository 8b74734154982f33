#include "core/log/EventLog.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/StovixDlg.h"
#include "gui/app/HelpWindow.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"
#include "core/log/TraceComment.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace stovix {
namespace {

class StovixDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { SetMessageBoxHandler({}); }

    test::TempDir dir;
    EventLog log;
    CLogDlg logDlg{log, QString::fromStdString((dir / "SVX.Log").string())};
    test::ProcessContext process;
    CStovixDlg dlg{process.Context(), &logDlg};
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(StovixDlgTest, HasCaptionTabsAndButtons)
{
    EXPECT_EQ(dlg.windowTitle(), "Stovix Pro 3.3 (Lite Edition)");
    const QStringList captions = {" Diagnostic ", " Benchmark ", " Certification ", " CPUID ",
                                  " Live Support ", " Options ", " About "};
    auto* tabs = qobject_cast<CMyTabCtrl*>(FindControl(&dlg, 1000));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(tabs->currentIndex(), CMyTabCtrl::Diagnostic);

    const std::pair<int, const char*> buttons[] = {{1080, "&Log"}, {1235, "&Help"}, {1, "E&xit"}};
    for (const auto& [id, text] : buttons) {
        auto* button = qobject_cast<QPushButton*>(FindControl(&dlg, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), text);
    }
}

TEST_F(StovixDlgTest, SwitchingTabsKeepsThePageAndItsState)
{
    dlg.show();
    CMyTabCtrl* tabs = dlg.Tabs();
    auto* label = new QLabel(QStringLiteral("run in progress"), tabs->DiagnosticPage());
    QTabBar* bar = tabs->tabBar();

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(CMyTabCtrl::About).center());
    EXPECT_EQ(tabs->currentIndex(), CMyTabCtrl::About);
    EXPECT_FALSE(tabs->DiagnosticPage()->isVisible());

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(CMyTabCtrl::Diagnostic).center());
    EXPECT_EQ(tabs->currentWidget(), tabs->DiagnosticPage());
    EXPECT_TRUE(tabs->DiagnosticPage()->isVisible());
    EXPECT_EQ(label->text(), "run in progress");
}

// The guide is built into the program: Help shows it from any folder, and a second press brings
// the same window back.
TEST_F(StovixDlgTest, HelpShowsTheUserGuideFromAnyFolder)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto* help = qobject_cast<QPushButton*>(FindControl(&dlg, 1235));
    help->click();
    std::filesystem::current_path(previous);

    EXPECT_TRUE(boxes.empty());
    CHelpWindow* window = dlg.HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QString guide = window->Browser()->toPlainText();
    for (const char* topic : {"The window and its tabs", "Running a diagnostic", "Certificates", "Benchmarks",
                              "The command line", "Where Stovix keeps its files", "stovix-cli"})
        EXPECT_TRUE(guide.contains(QString::fromLatin1(topic))) << topic;

    window->close();
    help->click();
    EXPECT_EQ(dlg.HelpWindow(), window);
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(StovixDlgTest, LogButtonShowsTheHiddenLogWindowWithEveryEntry)
{
    logDlg.show();
    log.AddEvent(std::make_unique<TraceComment>(-1, "before hiding"));
    QTest::keyClick(&logDlg, Qt::Key_Escape);
    EXPECT_FALSE(logDlg.isVisible());

    qobject_cast<QPushButton*>(FindControl(&dlg, 1080))->click();
    EXPECT_TRUE(logDlg.isVisible());
    EXPECT_EQ(logDlg.List()->RowCount(), 1);
}

TEST_F(StovixDlgTest, ExitEscapeAndTheCloseBoxEndTheLoopWithoutAskingWhenNoRunIsActive)
{
    enum class Way { Exit, Escape, CloseBox };
    for (const Way way : {Way::Exit, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        CStovixDlg main(process.Context(), &logDlg);
        QTimer::singleShot(0, &main, [&] {
            switch (way) {
            case Way::Exit: qobject_cast<QPushButton*>(FindControl(&main, 1))->click(); break;
            case Way::Escape: QTest::keyClick(&main, Qt::Key_Escape); break;
            case Way::CloseBox: main.close(); break;
            }
        });
        QTimer::singleShot(5000, &main, [&] { main.done(99); });  // safety net
        EXPECT_NE(main.RunUntilClosed(), 99);
        EXPECT_FALSE(main.isVisible());
    }
    EXPECT_TRUE(boxes.empty()) << "only a run makes closing ask";
}

}  // namespace
}  // namespace stovix
