#include "core/log/EventLog.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/StovixDlg.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"
#include "core/log/TraceComment.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QPushButton>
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
    CStovixDlg dlg{&logDlg};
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

TEST_F(StovixDlgTest, HelpWithoutHelpFileShowsErrorTwo)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    qobject_cast<QPushButton*>(FindControl(&dlg, 1235))->click();
    std::filesystem::current_path(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to run \"SVX.chm\", Error: 2");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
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
        CStovixDlg main(&logDlg);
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
