/*
 * Runs a whole CStovixApp inside the test process and judges it by what it leaves behind: the log
 * file, the saved settings, the message boxes it asked for and the state of its windows. Run()
 * blocks until the program has ended, so each test sets onMainWindow beforehand and queues from
 * there, with timers, what has to happen once the event loop runs. Boxes are answered by a handler
 * instead of a user, and the log file is read after Run() has returned.
 */
#include "core/log/TraceEvent.h"
#include "core/strings/StringTable.h"
#include "gui/app/QuitSignals.h"
#include "gui/app/SplashDlg.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/LogNoteDlg.h"
#include "gui/log/TraceList.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>

namespace stovix {
namespace {

// Splits at each CR LF and drops what follows the last one: "a\r\n\r\n" gives "a" and "", while an
// empty text gives no lines at all. The tests therefore check the count before they index from the
// end.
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
        // Both variables have to be set before a CStovixApp runs. GoogleTest makes a new fixture,
        // and with it a new directory, for each test, so the 1 is needed to replace the value left
        // by the test before.
        setenv("STOVIX_DRIVE_C", dir.Path().c_str(), 1);
        setenv("STOVIX_CONFIG_DIR", (dir / "config").c_str(), 1);
        // A first run: the settings' "cannot open" box is answered here.
        SetMessageBoxHandler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
        // Kept by name, not by pointer, because QApplication deletes the old style when another
        // one is set.
        styleName = QApplication::style()->name();
    }
    void TearDown() override
    {
        // The handlers installed by the tests capture their local variables, so none may stay in
        // place after the test.
        SetMessageBoxHandler({});
        QApplication::setStyle(styleName);  // start-up may have installed the flat look
    }
    test::TempDir dir;
    QString styleName;
};

TEST_F(StovixAppTest, StartAndExitWritesBannersFirstAndLast)
{
    // Sequence numbers run on through the whole process. Only when nothing has taken one before
    // this test can the first line be expected to carry 000000.
    const bool freshProcess = TraceEvent::PeekNextSequence() == 0;
    CStovixApp app;
    // The zero timer waits for the event loop, so the window is accepted after this callback has
    // returned, not in the middle of start-up.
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
    // The first run's own box passes through here too. It is answered but not collected, so that
    // exactly one box is expected below.
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        if (request.text.toStdString() == LoadString(ids::kCriticalException))
            boxes.push_back(request);
        return QMessageBox::Ok;
    });
    CStovixApp app;
    // Thrown through Run()'s own call of the callback, so Run() has to catch it, report it and
    // still go on to its normal end with result 0.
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
        // Looked at during start-up, because the splash is hidden again by the time Run() returns.
        splashUp = app.Splash() && app.Splash()->isVisible();
        // Closed by the user before the splash's two seconds are over.
        QTimer::singleShot(0, &main, &QDialog::accept);
    };
    app.Run();
    EXPECT_TRUE(splashUp);
    // The object outlives its time on the screen: Splash() still returns it after Run(), and only
    // its visibility has changed.
    ASSERT_NE(app.Splash(), nullptr);
    EXPECT_FALSE(app.Splash()->isVisible());
}

TEST_F(StovixAppTest, TheSplashStepsAsideWhileAStartUpBoxIsOpen)
{
    CStovixApp app;
    bool splashUpBeforeBox = false;
    bool splashHiddenDuringBox = false;
    bool splashBackAfterBox = false;
    int boxesSeen = 0;
    // The first run's "cannot open" box, shown for real but without a loop of its own.
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        ++boxesSeen;
        splashUpBeforeBox = app.Splash() && app.Splash()->isVisible();
        QMessageBox box(request.icon, QString(), request.text, request.buttons, request.parent);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Read between show() and hide(), before control goes back to the event loop, so the
        // splash has to hide as soon as the box appears, not at some later event.
        splashHiddenDuringBox = !app.Splash()->isVisible();
        box.hide();
        return QMessageBox::Ok;
    });
    app.onMainWindow = [&](CStovixDlg& main) {
        // Runs in the event loop, after the box has gone, and reads the splash before accept(),
        // since closing the main window ends it for good.
        QTimer::singleShot(0, &main, [&] {
            splashBackAfterBox = app.Splash()->isVisible();
            main.accept();
        });
    };
    app.Run();
    // The flags below are set in the handler and would say nothing if no box had come.
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_TRUE(splashUpBeforeBox);
    EXPECT_TRUE(splashHiddenDuringBox) << "the box must not open underneath the splash";
    EXPECT_TRUE(splashBackAfterBox) << "the splash stays until the main window ends it";
    EXPECT_FALSE(app.Splash()->isVisible());
}

// Clicks a button of `window` the way the window system delivers a click, so that a window
// blocked by another's modal loop would not get it.
void ClickInWindow(QWidget* window, int id)
{
    auto* button = qobject_cast<QPushButton*>(FindControl(window, id));
    // A failed ASSERT leaves only this helper; the calling test goes on and fails by its own
    // flags.
    ASSERT_NE(button, nullptr) << id;
    // The event goes to the native window, so the button's centre is converted to window
    // coordinates and Qt itself finds the widget under that point.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

TEST_F(StovixAppTest, TheLogWindowTakesClicksAndKeysWhileTheMainWindowRuns)
{
    CStovixApp app;
    bool closedByClick = false;
    bool hiddenByEscape = false;
    bool noteDialogOpened = false;
    bool mainStillOpen = false;
    app.onMainWindow = [&](CStovixDlg& main) {
        QTimer::singleShot(0, &main, [&] {
            CLogDlg* log = app.LogDlg();
            log->ShowAndRaise();
            ClickInWindow(log, 1086);  // "&Close"
            closedByClick = !log->isVisible();

            log->ShowAndRaise();
            QTest::keyClick(log->windowHandle(), Qt::Key_Escape);
            hiddenByEscape = !log->isVisible();

            log->ShowAndRaise();
            // Has to be queued before the click on "&Note". That click does not return until the
            // note dialog is closed, so the dialog's own loop must run this code to fill it in and
            // press "&OK".
            QTimer::singleShot(0, log, [&, log] {
                auto* note = log->findChild<CLogNoteDlg*>();
                // Without the dialog noteDialogOpened stays false, and the test fails there
                // instead of using a null pointer.
                if (!note)
                    return;
                noteDialogOpened = true;
                QTest::keyClicks(FindControl(note, 1085), QStringLiteral("beside the main window"));
                ClickInWindow(note, 1);  // "&OK"
            });
            ClickInWindow(log, 1085);  // "&Note", modal to the log window only
            // Taken before accept(), to show that the clicks and the Escape in the log window left
            // the main window open.
            mainStillOpen = main.isVisible();
            main.accept();
        });
        QTimer::singleShot(10000, &main, [&main] { main.done(99); });  // safety net
    };
    app.Run();
    EXPECT_TRUE(closedByClick);
    EXPECT_TRUE(hiddenByEscape);
    EXPECT_TRUE(noteDialogOpened);
    EXPECT_TRUE(mainStillOpen);
    const std::string file = test::ReadFile(paths::LogFilePath());
    EXPECT_NE(file.find("Note: beside the main window\r\n"), std::string::npos);
}

TEST_F(StovixAppTest, EndSignalsCloseTheWindowAsExitDoesWithoutAsking)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // Every pass starts as a first run. With the old settings and log removed, the saved file
        // and the end banner found below can only come from this signal.
        std::filesystem::remove_all(dir / "config");
        std::filesystem::remove(paths::LogFilePath());
        std::vector<QString> boxes;
        SetMessageBoxHandler([&](const MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return QMessageBox::Ok;
        });
        bool timedOut = false;
        CStovixApp app;
        app.onMainWindow = [&](CStovixDlg& main) {
            // Queued, so that the signal arrives while the event loop is running; a signal before
            // the start is the subject of the next test.
            QTimer::singleShot(0, &main, [signal] { raise(signal); });
            // If the signal closes nothing, this ends the loop after ten seconds, and the test
            // fails instead of hanging.
            QTimer::singleShot(10000, &main, [&] {
                timedOut = true;
                main.done(99);
            });
        };
        EXPECT_EQ(app.Run(), 0);
        EXPECT_FALSE(timedOut);
        for (const QString& box : boxes)
            EXPECT_EQ(box.toStdString(), LoadString(ids::kRegistryOpenFailed)) << "nothing but the first run's box";

        const std::vector<std::string> lines = FileLines(paths::LogFilePath());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[lines.size() - 2].find("* Ended at "), std::string::npos);
        bool saved = false;
        // The settings file is recognised by how its text begins, not by its name, and one such
        // file in the directory is enough.
        for (const auto& entry : std::filesystem::directory_iterator(dir / "config"))
            saved = saved || test::ReadFile(entry.path()).starts_with("REGEDIT4");
        EXPECT_TRUE(saved) << "the settings were saved";
    }
}

// A signal that comes before anything could handle it (the program installs its handler first
// thing): the window never opens, and the settings are saved and the end logged as at Exit.
TEST_F(StovixAppTest, ASignalInTheFirstMomentEndsTheProgramAsExitDoes)
{
    // Has to come before raise(): without a handler, SIGTERM would end the whole test process.
    CQuitSignals::CatchEarly();
    raise(SIGTERM);  // while Qt would still be starting up in the real program

    bool shown = false;
    // Records the Show event itself, because a look at the window after Run() would miss one that
    // opened and closed again. The object is declared before the application, so it outlives the
    // window it watches.
    class ShowWatch : public QObject {
    public:
        explicit ShowWatch(bool& shown) : m_shown(shown) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Once true, the flag stays true whatever events follow. Returning false passes each
            // event on to the window, so watching does not change what the window does.
            m_shown = m_shown || event->type() == QEvent::Show;
            return false;
        }

    private:
        bool& m_shown;
    } watch(shown);
    CStovixApp app;
    app.onMainWindow = [&](CStovixDlg& main) {
        main.installEventFilter(&watch);
        QTimer::singleShot(10000, &main, [&main] { main.done(99); });  // safety net
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(shown);

    const std::vector<std::string> lines = FileLines(paths::LogFilePath());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("* Ended at "), std::string::npos);
    EXPECT_TRUE(test::ReadFile(dir / "config" / "registry.reg").starts_with("REGEDIT4")) << "the settings were saved";
}

}  // namespace
}  // namespace stovix
