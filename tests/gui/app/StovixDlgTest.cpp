/*
 * Checks the main window without the application object around it: its tabs and buttons, the Help
 * and log windows it opens, the ways to close it, and its use from the keyboard. StovixDlgTest
 * holds one window with what it depends on and records the message boxes, so that a test can show
 * that none came. Controls are looked up by number with FindControl and driven by clicks and key
 * events. StovixDlgKeyboardTest adds a window that is shown and active, which the focus needs.
 */
#include "core/log/EventLog.h"
#include "core/log/TraceComment.h"
#include "gui/app/HelpWindow.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/StovixDlg.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/HistogramCtrl.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"
#include "gui/settings/TabOptions.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace stovix {
namespace {

// The order of the members matters. The main window gets a pointer to the log window, which is
// built on the log and a path in the directory, so each is declared after what it uses and
// destroyed before it. The main window is made with the fixture, before SetUp installs the
// handler, so `boxes` holds only what is asked from then on.
class StovixDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    // The handler captures `this` and writes to `boxes`, so it has to go before the members are
    // destroyed.
    void TearDown() override { SetMessageBoxHandler({}); }

    test::TempDir dir;
    EventLog log;
    CLogDlg logDlg{log, QString::fromStdString((dir / "SVX.Log").string())};
    // Made without an argument, so the pages get the process's own log, while the log window shows
    // the fixture's `log`. Entries meant for its list have to be added to that one.
    test::ProcessContext process;
    CStovixDlg dlg{process.Context(), &logDlg};
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(StovixDlgTest, HasCaptionTabsAndButtons)
{
    EXPECT_EQ(dlg.windowTitle(), "Stovix Pro 3.3 (Lite Edition)");
    // The blanks around a caption belong to its text, and "&" marks the letter that works with
    // Alt.
    const QStringList captions = {" &Diagnostic ",   " Bench&mark ", " Certi&fication ", " CP&UID ",
                                  " Live Suppor&t ", " &Options ",   " &About "};
    auto* tabs = qobject_cast<CMyTabCtrl*>(FindControl(&dlg, 1000));
    ASSERT_NE(tabs, nullptr);
    // A fatal check, since the loop below indexes both lists by the same number.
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
    // A child is deleted with its parent, so the label can come through the change of tabs only if
    // the page itself is kept.
    auto* label = new QLabel(QStringLiteral("run in progress"), tabs->DiagnosticPage());
    QTabBar* bar = tabs->tabBar();

    // tabRect() is in the tab bar's coordinates, so the click is sent to the bar and not to the
    // tab control.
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
    // The current directory belongs to the whole process, so it is put back as soon as Help has
    // been pressed.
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
    // One row: the entry made before Escape is still there, and showing the window again has not
    // added it twice.
    EXPECT_EQ(logDlg.List()->RowCount(), 1);
}

TEST_F(StovixDlgTest, ExitEscapeAndTheCloseBoxEndTheLoopWithoutAskingWhenNoRunIsActive)
{
    enum class Way { Exit, Escape, CloseBox };
    for (const Way way : {Way::Exit, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each way of closing gets a window of its own, as the one before it has already ended.
        CStovixDlg main(process.Context(), &logDlg);
        // Queued first, because RunUntilClosed() does not return until the window is closed.
        QTimer::singleShot(0, &main, [&] {
            switch (way) {
            case Way::Exit: qobject_cast<QPushButton*>(FindControl(&main, 1))->click(); break;
            case Way::Escape: QTest::keyClick(&main, Qt::Key_Escape); break;
            case Way::CloseBox: main.close(); break;
            }
        });
        // With `main` as its context the timer dies with the window, so it cannot fire in a later
        // pass and touch a window that is gone.
        QTimer::singleShot(5000, &main, [&] { main.done(99); });  // safety net
        // Only the safety net ends with 99; the three ways may end with different results of their
        // own.
        EXPECT_NE(main.RunUntilClosed(), 99);
        EXPECT_FALSE(main.isVisible());
    }
    EXPECT_TRUE(boxes.empty()) << "only a run makes closing ask";
}

// --- The keyboard ------------------------------------------------------------------------------

class StovixDlgKeyboardTest : public StovixDlgTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base's, which installs the message box handler, so it is
        // called by name.
        StovixDlgTest::SetUp();
        dlg.show();
        dlg.activateWindow();
        // A widget has the keyboard focus only in the active window. If the window does not become
        // active, the failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // Shows `page` and puts the focus on the control `id` of it.
    QWidget* FocusOn(int page, int id)
    {
        // The page is brought to the front first, because a control on a hidden page cannot hold
        // the focus. The number is then looked up inside that page only.
        dlg.Tabs()->setCurrentIndex(page);
        QWidget* control = FindControl(dlg.Tabs()->widget(page), id);
        EXPECT_NE(control, nullptr) << id;
        if (control) {
            control->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); })) << id;
        }
        // Null when the page has no such control; the failure is already recorded, but the caller
        // must not use the result unchecked.
        return control;
    }
};

// Enter or Escape typed into a field of a page stays with the field: the program goes on.
TEST_F(StovixDlgKeyboardTest, EnterAndEscapeInAFieldNeverEndTheProgram)
{
    // The Options tab's pages are made with it; the hours box is the testing-mode page's.
    auto* options = dlg.Tabs()->OptionsPage();
    // The hours box can take the focus only while its page is shown, so the page's tree item is
    // selected first. The flags search for the exact text at every depth of the tree.
    options->Tree()->setCurrentItem(
        options->Tree()->findItems(QStringLiteral("Testing Modules"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
    const std::pair<int, int> fields[] = {{CMyTabCtrl::Options, 1212}, {CMyTabCtrl::LiveSupport, 1045}};
    for (const auto& [page, id] : fields) {
        SCOPED_TRACE(id);
        QWidget* field = FocusOn(page, id);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("2"));
        // Qt reports the main Return key and the Enter key of the number pad as two different
        // keys, so both are tried.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(field, key);
        EXPECT_TRUE(dlg.isVisible());
    }
    // Escape on the window itself still ends it, as Exit does.
    QWidget* run = FocusOn(CMyTabCtrl::Diagnostic, CTabDiagnostic::kRunStopId);
    // A button has no use for Escape and ignores it, so the key passes up through its parents to
    // the dialog.
    QTest::keyClick(run, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

// No button of the window is a default one (a first focus would otherwise make one for good);
// Enter presses the button that has the focus.
TEST_F(StovixDlgKeyboardTest, EnterPressesTheFocusedButtonAndNoOther)
{
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and findChildren()
    // goes through all levels, so a button newly added to a page is covered here as well.
    for (const QPushButton* button : dlg.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    QWidget* log = FindControl(&dlg, 1080);
    log->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->hasFocus(); }));
    QTest::keyClick(log, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logDlg.isVisible(); }));
    EXPECT_TRUE(dlg.isVisible());
    // Checked again because taking the focus and being pressed are the moments at which a button
    // could have become the default.
    for (const QPushButton* button : dlg.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
}

// Alt and a tab's letter shows the tab; the letters are the tabs' own, apart from the window's
// buttons and the controls of the pages.
TEST_F(StovixDlgKeyboardTest, EveryTabHasItsOwnMnemonic)
{
    QSet<QChar> letters;
    // These come from "&Log", "&Help" and "E&xit", which are always in reach beside the tabs.
    for (const char taken : {'L', 'H', 'X'})
        letters.insert(QLatin1Char(taken));
    for (int index = 0; index < dlg.Tabs()->count(); ++index) {
        const QString text = dlg.Tabs()->tabText(index);
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // Without the mark `at` would be -1, and the letter read next would be the blank at the
        // start of the caption.
        ASSERT_GE(at, 0) << text.toStdString();
        // In " Bench&mark " the mark is at 6 and the letter at 7, giving M. Letters are compared
        // in upper case because Alt makes no difference between m and M.
        const QChar letter = text.at(at + 1).toUpper();
        EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
        // Added after the check, so a later tab with the same letter fails, but a tab never
        // collides with itself.
        letters.insert(letter);
        // No control of its own page answers the same letter.
        for (const QAbstractButton* button : dlg.Tabs()->widget(index)->findChildren<QAbstractButton*>()) {
            const QString caption = button->text();
            const qsizetype mark = caption.indexOf(QLatin1Char('&'));
            // A caption with no mark, or with the mark as its last character, has no letter to
            // compare.
            if (mark >= 0 && mark + 1 < caption.size()) {
                EXPECT_NE(caption.at(mark + 1).toUpper(), letter) << caption.toStdString();
            }
        }
    }
    QTest::keyClick(&dlg, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), CMyTabCtrl::Options);
    QTest::keyClick(&dlg, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), CMyTabCtrl::Diagnostic);
}

// The Tab key reaches the tabs and every button of the Diagnostic page and of the window, and
// passes over the graph, which answers no key.
TEST_F(StovixDlgKeyboardTest, TheTabKeyReachesEveryControlButTheGraph)
{
    QWidget* start = FocusOn(CMyTabCtrl::Diagnostic, CTabDiagnostic::kRunStopId);
    std::set<QWidget*> reached{start};
    // The order of focus is a ring, so presses beyond the last control only visit the same ones
    // again, and the set takes no notice of repeats.
    for (int press = 0; press < 20; ++press) {
        // Each press moves the focus, so the next key has to go to whichever widget holds it now.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    CTabDiagnostic* page = dlg.Tabs()->DiagnosticPage();
    for (QWidget* control :
         {static_cast<QWidget*>(dlg.Tabs()->tabBar()), FindControl(&dlg, 1080), FindControl(&dlg, 1235),
          FindControl(&dlg, 1), static_cast<QWidget*>(page->RunStopButton())})
        EXPECT_TRUE(reached.count(control)) << control->objectName().toStdString();
    EXPECT_FALSE(reached.count(page->Graph()));
    // The loop shows only that Tab did not stop there; this policy rules out focus by a click as
    // well.
    EXPECT_EQ(page->Graph()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace stovix
