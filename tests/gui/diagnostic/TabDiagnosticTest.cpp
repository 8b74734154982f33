/*
 * Drives the diagnostic page, and then the whole program, through real runs and checks controls,
 * log events, results and shut-down. Settings, run state and the event log are shared by the
 * process, so the fixtures save or clear them around each test. The modules work on threads of
 * their own, while ticks and bar updates need the event loop; tests therefore wait on conditions
 * and let the threads end before the page goes. A finished run opens a modal results dialog, whose
 * answer has to be queued beforehand.
 */
#include "unit/diagnostic/ModuleRecorders.h"

#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/report/RunCsv.h"
#include "core/settings/AppSettings.h"
#include "gui/app/Message.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "gui/diagnostic/DiagnosticResultDlg.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/HistogramCtrl.h"
#include "gui/kit/Label.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace stovix {
namespace {

using test::RecordingList;

// Answers the next results dialog once its loop runs: `look` sees it, then OK closes it.
void WhenResults(std::function<void(CDiagnosticResultDlg&)> look, int triesLeft = 1500)
{
    // Looks every 10 ms, 1500 times, so for about fifteen seconds. Any other modal window is left
    // alone and the waiting goes on. `look` gets a dialog that is closed right after it, so it
    // must copy what it wants to keep.
    QTimer::singleShot(10, [look, triesLeft] {
        if (auto* dialog = qobject_cast<CDiagnosticResultDlg*>(QApplication::activeModalWidget())) {
            look(*dialog);
            dialog->accept();
        } else if (triesLeft > 0) {
            WhenResults(look, triesLeft - 1);
        }
    });
}

// The process's settings and run state, put back after each test; faults that give the modules
// short passes, for the pages to hand to their controllers.
class DiagnosticPageTest : public testing::Test {
protected:
    // All modules are switched off, so a test runs only those it enables itself. The small numbers
    // in `faults` shorten the work, but take effect only where a test hands them to a controller.
    void SetUp() override
    {
        savedSettings = TheAppSettings();
        for (ModuleSettings& module : TheAppSettings().Modules)
            module.Enabled = 0;
        TheAppSettings().PriorityClass = 0;  // never chosen: the class stays as it is
        faults.memorySweeps = 1;
        faults.quickSortElements = 2000;
        ClearRunState();
    }
    // The message box handler is dropped here because it usually refers to locals of the test that
    // has just ended.
    void TearDown() override
    {
        TheAppSettings() = savedSettings;
        ClearRunState();
        SetMessageBoxHandler({});
    }
    // Clears the error marks and the running flag only. The other fields, Stop and RunId among
    // them, keep what the last run left.
    static void ClearRunState()
    {
        RunState& state = TheRunState();
        for (int slot = 0; slot < kModuleSlotCount; ++slot) {
            state.ModuleError[slot] = false;
            state.ModuleException[slot] = false;
        }
        state.Running = false;
    }

    AppSettings savedSettings;
    // Controllers are given a pointer to this, so it has to outlive the page. As a member of the
    // base fixture it does.
    ModuleFaults faults;
};

// --- The page itself ----------------------------------------------------------------------------

class TabDiagnosticTest : public DiagnosticPageTest {
protected:
    // The base goes first, so the page is built while all modules are off. The list is attached
    // and measured before the page exists, so events logged while it is built count as the test's
    // own.
    void SetUp() override
    {
        DiagnosticPageTest::SetUp();
        EventLog::Instance().Attach(&list);
        before = list.Lines().size();
        page = std::make_unique<CTabDiagnostic>(process.Context());
        page->Controller().SetModuleFaults(&faults);
    }
    // Takes things down in the reverse order: the page goes while the log and the test's settings
    // are still in place, and only then is the process state put back.
    void TearDown() override
    {
        page.reset();
        EventLog::Instance().Detach();
        DiagnosticPageTest::TearDown();
    }

    // Only the numbers logged since SetUp, in order; the lines before those came from earlier
    // tests.
    std::vector<int> Logged() const
    {
        std::vector<int> numbers;
        const auto lines = list.Lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            numbers.push_back(lines[i].number);
        return numbers;
    }
    // Place of the first event with this number among the test's own, or -1 if it was not logged.
    // With events 6050 and 6057, Position(6057) is 1.
    std::ptrdiff_t Position(int number) const
    {
        const std::vector<int> numbers = Logged();
        const auto at = std::find(numbers.begin(), numbers.end(), number);
        return at == numbers.end() ? -1 : at - numbers.begin();
    }

    RecordingList list;
    std::size_t before = 0;
    // Declared before the page, which is built from its context and so must be destroyed first.
    test::ProcessContext process;
    std::unique_ptr<CTabDiagnostic> page;
};

TEST_F(TabDiagnosticTest, PageStartsWithItsControlsAsTheTemplateHasThem)
{
    EXPECT_EQ(page->RunStopButton(), FindControl(page.get(), 1054));
    EXPECT_EQ(page->RunStopButton()->text(), "&Run");

    auto* graph = qobject_cast<CHistogramCtrl*>(FindControl(page.get(), 1055));
    ASSERT_NE(graph, nullptr);
    // A period of 0 means the graph stands still; during a run it is 2000.
    EXPECT_EQ(graph->Period(), 0);
    EXPECT_EQ(graph->m_minValue, 0u);
    EXPECT_EQ(graph->m_maxValue, 100u);

    for (int id : {1192, 1193, 1194}) {
        auto* field = qobject_cast<CLabel*>(FindControl(page.get(), id));
        ASSERT_NE(field, nullptr) << id;
        EXPECT_EQ(field->text(), "N/A");
        EXPECT_EQ(field->BkColor(), QColor(255, 251, 240));
        EXPECT_EQ(field->TextColor(), QColor(125, 135, 125));
        EXPECT_TRUE(field->font().bold());
        EXPECT_EQ(field->frameShadow(), QFrame::Sunken);
    }

    // Each accessor of the page must give the very control that carries the slot's id. The page is
    // not shown here, so visibility is asked relative to the page; plain isVisible would be false
    // for each bar anyway.
    for (const ModuleSlot& slot : kModuleSlots) {
        auto* bar = qobject_cast<QProgressBar*>(FindControl(page.get(), slot.progressId));
        ASSERT_EQ(bar, page->Bar(slot.slot)) << slot.name;
        ASSERT_EQ(FindControl(page.get(), slot.labelId), page->ModuleLabel(slot.slot)) << slot.name;
        if (slot.hasTest) {
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), 200);
        }
        // Nothing is enabled in this test's settings: no bar shows, no label is enabled.
        EXPECT_FALSE(bar->isVisibleTo(page.get())) << slot.name;
        EXPECT_FALSE(page->ModuleLabel(slot.slot)->isEnabled()) << slot.name;
    }
    EXPECT_EQ(page->ModuleLabel(2)->text(), "Quick sort  ...........");
}

TEST_F(TabDiagnosticTest, RowsFollowTheEnabledSettingWhenAChangeIsAnnounced)
{
    // The page has to be on screen, because isVisible is true only if the parents are shown as
    // well.
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Slots 7 and 9 have a test and 4 has none, so enabling all three shows that the setting alone
    // does not bring up a row.
    for (int slot : {7, 9, 4}) {
        TheAppSettings().Modules[slot].Enabled = 1;
    }
    // Writing the settings changes nothing on the page; the signal does. The checks follow at once
    // without running the event loop, so the page has to act during the emit.
    emit process.events.SettingsChanged();
    EXPECT_TRUE(page->Bar(7)->isVisible());
    EXPECT_TRUE(page->ModuleLabel(7)->isEnabled());
    EXPECT_TRUE(page->Bar(9)->isVisible());
    EXPECT_TRUE(page->ModuleLabel(9)->isEnabled());  // MMX is disabled in the template only
    EXPECT_FALSE(page->Bar(4)->isVisible());         // Chipset has no test: never shown
    EXPECT_FALSE(page->ModuleLabel(4)->isEnabled());
    EXPECT_FALSE(page->Bar(0)->isVisible());

    // The way back: a row must also disappear again when its module is switched off.
    TheAppSettings().Modules[7].Enabled = 0;
    emit process.events.SettingsChanged();
    EXPECT_FALSE(page->Bar(7)->isVisible());
    EXPECT_FALSE(page->ModuleLabel(7)->isEnabled());
}

TEST_F(TabDiagnosticTest, BarsStepFromModuleThreadsAndStartAgainFromTheBottom)
{
    // Steps the bars from another thread, as the modules do. Widgets may be touched only in the
    // GUI thread, so the values appear once that thread has handled its events.
    std::thread worker([&] {
        for (int step = 0; step < 20; ++step)
            page->StepIt(1);
        for (int step = 0; step < 21; ++step)
            page->StepIt(3);
        page->StepIt(0);
        page->SetPos(0, 0);
    });
    // The join comes first, so that by the time events are handled each step has been sent.
    worker.join();
    QCoreApplication::processEvents();
    // Each step adds 10 to a range of 200, so 20 steps give 200. The 21st begins a new round and
    // gives 10, not 210. On bar 0 the later SetPos wins over the step, so the order of the updates
    // is kept.
    EXPECT_EQ(page->Bar(1)->value(), 200);  // twenty passes fill it
    EXPECT_EQ(page->Bar(3)->value(), 10);   // the twenty-first starts it again
    EXPECT_EQ(page->Bar(0)->value(), 0);
}

TEST_F(TabDiagnosticTest, ARunWithNoTestingTimeEndsAtItsFirstTickWithTheFinishBoxAndResults)
{
    TheAppSettings().Modules[3].Enabled = 1;
    // With no testing time the run is already over at its first tick, which keeps the test short.
    TheAppSettings().TestingTime = 0.0;
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        boxes.push_back(request.text.toStdString());
        EXPECT_EQ(request.icon, QMessageBox::Warning);
        return QMessageBox::Ok;
    });
    std::string primeVerdict;
    std::string piVerdict;
    bool boxBeforeResults = false;
    // Queued before the run starts. By the time the results dialog is up, exactly one box must
    // have been answered, which proves the order of the two.
    WhenResults([&](CDiagnosticResultDlg& dialog) {
        primeVerdict = dialog.ValueField(1219)->text().toStdString();
        piVerdict = dialog.ValueField(1218)->text().toStdString();
        boxBeforeResults = boxes.size() == 1;
    });

    page->show();
    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);
    // The click returns before the preparation is done, so the wait message and the still graph
    // can be seen here.
    EXPECT_EQ(page->RunStopButton()->text(), "&Stop");
    EXPECT_TRUE(page->WaitMessage()->isVisible());
    EXPECT_EQ(page->WaitMessage()->Text(), "Preparing system for diagnostic...");
    EXPECT_EQ(page->Graph()->Period(), 0);

    // Prepared while the loop runs: the wait message goes once the modules run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Graph()->Period() == 2000; }, 5000));
    EXPECT_FALSE(page->WaitMessage()->isVisible());
    EXPECT_TRUE(page->Scheduler().Ticking());
    // The finish is the start plus the testing time, so with a time of zero both fields read the
    // same.
    EXPECT_EQ(page->TimeField(DiagnosticView::TimeLabel::Start)->text(),
              page->TimeField(DiagnosticView::TimeLabel::Finish)->text());

    // The results dialog is opened and closed inside this wait, so the values its callback
    // collects may be read afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !TheRunState().Running; }, 10000));
    EXPECT_EQ(boxes, std::vector<std::string>{"Testing is finished"});
    EXPECT_TRUE(boxBeforeResults);
    EXPECT_EQ(primeVerdict, "Passed");
    // Only slot 3 was enabled; a module that did not take part reads N/A instead of Passed.
    EXPECT_EQ(piVerdict, "N/A");
    EXPECT_EQ(page->RunStopButton()->text(), "&Run");
    EXPECT_EQ(page->Graph()->Period(), 0);
    EXPECT_FALSE(page->Scheduler().Ticking());
    // The tick comes after two seconds; up to five are accepted, so that a slow machine does not
    // fail the test.
    EXPECT_TRUE(std::regex_match(page->TimeField(DiagnosticView::TimeLabel::Elapsed)->text().toStdString(),
                                 std::regex("00:00:0[2-5]")));

    // The run counts as over before its threads have ended. They still use the page, so the test
    // waits for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Controller().ThreadsEnded(); }, 10000));
    EXPECT_GE(Position(6057), 0);
    EXPECT_LT(Position(6050), Position(6058));
    // The module put its bar back (shown by the update it queued last).
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Bar(3)->value() == 0; }, 5000));
}

// Once closed, the results of the last run can be shown again from the page, with the samples
// for the enlarged chart to save; a new run takes them away.
TEST_F(TabDiagnosticTest, TheLastResultsCanBeShownAgainUntilTheNextRun)
{
    TheAppSettings().Modules[3].Enabled = 1;
    TheAppSettings().TestingTime = 0.0;
    SetMessageBoxHandler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    QPushButton* results = page->ResultsButton();
    EXPECT_EQ(results, FindControl(page.get(), CTabDiagnostic::kResultsId));
    EXPECT_FALSE(results->isEnabled()) << "no run yet";

    // Joins the verdict, the time the run took and the chart into one string, so that both
    // showings are compared in a single step.
    const auto shown = [](CDiagnosticResultDlg& dialog) {
        return dialog.ValueField(1219)->text().toStdString() + " " + dialog.ValueField(1216)->text().toStdString() +
               " " + dialog.Results().chart;
    };
    std::string atTheEnd;
    WhenResults([&](CDiagnosticResultDlg& dialog) { atTheEnd = shown(dialog); });
    page->show();
    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TheRunState().Running; }, 10000));
    // The run flag alone is not enough here: a second run follows, and the first one's threads
    // must be gone by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Controller().ThreadsEnded(); }, 10000));
    EXPECT_TRUE(atTheEnd.starts_with("Passed "));
    EXPECT_TRUE(results->isEnabled());

    std::string again;
    std::string samples;
    // Has to be queued before the click on the results button, which returns only when the dialog
    // is closed. That is why `again` and `samples` can be read right after it.
    WhenResults([&](CDiagnosticResultDlg& dialog) {
        again = shown(dialog);
        samples = dialog.Samples();
    });
    QTest::mouseClick(results, Qt::LeftButton);
    EXPECT_EQ(again, atTheEnd);
    EXPECT_TRUE(samples.starts_with(RunCsv::Header())) << samples;
    // Every row names the run it belongs to.
    ASSERT_EQ(TheRunState().RunId.size(), 36u);
    // Looks for the end of the stop row with the run's id as its last column. The length of the id
    // is asserted first, because an empty one would turn this into a search for a bare ",stop,".
    EXPECT_NE(samples.find(",stop," + TheRunState().RunId + "\n"), std::string::npos) << samples;

    // Testing time is counted in days, so 1.0 keeps the run going until it is stopped by hand.
    TheAppSettings().TestingTime = 1.0;
    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Graph()->Period() == 2000; }, 5000));
    EXPECT_FALSE(results->isEnabled()) << "a new run: the last one's results are gone";
    // Stop opens the results dialog as well, and the click on it waits there; without this answer
    // the test would hang.
    WhenResults([](CDiagnosticResultDlg&) {});
    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);  // Stop
    EXPECT_FALSE(TheRunState().Running);
    EXPECT_TRUE(results->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Controller().ThreadsEnded(); }, 10000));
}

TEST_F(TabDiagnosticTest, ARunAnnouncesItsStartAndItsEndToThePages)
{
    TheAppSettings().Modules[3].Enabled = 1;
    TheAppSettings().TestingTime = 0.0;
    SetMessageBoxHandler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    WhenResults([](CDiagnosticResultDlg&) {});
    std::vector<bool> runningWhenAnnounced;
    // The connection lasts as long as this object. It is declared after the vector and so is
    // destroyed first, which means the lambda cannot write to a vector that is gone.
    QObject scope;
    QObject::connect(&process.events, &AppEvents::RunStateChanged, &scope,
                     [&] { runningWhenAnnounced.push_back(TheRunState().Running); });

    page->show();
    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);
    // The flag is read at the moment of the signal, so it must be set before the start is
    // announced. The check directly after the click shows that this happens within the click.
    EXPECT_EQ(runningWhenAnnounced, std::vector<bool>{true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TheRunState().Running; }, 10000));
    // At the end the flag must likewise be cleared before the signal; otherwise the second entry
    // would be true.
    EXPECT_EQ(runningWhenAnnounced, (std::vector<bool>{true, false}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Controller().ThreadsEnded(); }, 10000));
}

TEST_F(TabDiagnosticTest, ARunOfAFewSecondsDrawsTheEffectiveClockAndShowsItInTheResults)
{
    // The unit is days: 5 / 86,400 of a day is five seconds. No module is enabled, so the clock
    // figures must come without any module's help.
    TheAppSettings().TestingTime = 5.0 / 86'400.0;  // one tick samples, the next one ends the run
    SetMessageBoxHandler([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    std::vector<std::string> clockRows;
    // Collects the rows that exist, in the order of their ids. A machine without a temperature
    // sensor gives four rows instead of five.
    WhenResults([&](CDiagnosticResultDlg& dialog) {
        for (int id : CDiagnosticResultDlg::kThermalIds)
            if (CLabel* field = dialog.ValueField(id))
                clockRows.push_back(field->text().toStdString());
    });

    QTest::mouseClick(page->RunStopButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Graph()->Period() == 2000; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !TheRunState().Running; }, 20000));

    // Start, minimum, end in MHz, then the source; a temperature only where the machine has one.
    ASSERT_GE(clockRows.size(), 4u);
    // The first digit must not be 0, so "0 MHz" fails as an unmeasured value.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(std::regex_match(clockRows[row], std::regex("[1-9][0-9]* MHz"))) << clockRows[row];
    // Which source is used depends on the machine, so each of the three is accepted.
    EXPECT_TRUE(clockRows[3] == "cycle counter" || clockRows[3] == "cpufreq" ||
                clockRows[3] == "dependent-chain timing")
        << clockRows[3];

    // The graph's second line took its value (drawn under the green line where both are at 100).
    // The one sample of the run may still wait for the graph's next scroll, which the stop
    // prevented: one more scroll draws it.
    page->Graph()->Tick();
    // Y grows downwards, so a point above the bottom edge has a value smaller than the height.
    EXPECT_LT(page->Graph()->PointY(1), page->Graph()->height());
}

// --- Closing the program during a run -----------------------------------------------------------

class CloseDuringRunTest : public DiagnosticPageTest {
protected:
    // Both variables point into the temporary folder and replace any value set before, so the
    // program run here keeps its files away from the user's own.
    void SetUp() override
    {
        DiagnosticPageTest::SetUp();
        setenv("STOVIX_DRIVE_C", dir.Path().c_str(), 1);
        setenv("STOVIX_CONFIG_DIR", (dir / "config").c_str(), 1);
        SetMessageBoxHandler([&](const MessageBoxRequest& request) {
            boxes.push_back(request.text.toStdString());
            return QMessageBox::Ok;
        });
        // The style belongs to the whole process. It is kept by name and set again in TearDown, so
        // later tests see the one they started with.
        styleName = QApplication::style()->name();
    }
    void TearDown() override
    {
        QApplication::setStyle(styleName);
        DiagnosticPageTest::TearDown();
    }

    test::TempDir dir;
    QString styleName;
    std::vector<std::string> boxes;
};

// How the program is ended during a run: the user's closes with the answers given to the
// question, then (when not 0) a signal.
struct CloseWay {
    const char* name;
    // One close by the user per entry, in this order; empty when the program is ended by a signal
    // alone.
    std::vector<QMessageBox::StandardButton> answers;
    int signal;
};

// The second way shows that a No keeps the run going and that a signal afterwards ends it without
// a further question: one answer, one question.
const CloseWay kCloseWays[] = {
    {"Exit, answered Yes", {QMessageBox::Yes}, 0},
    {"Exit, answered No, then SIGTERM", {QMessageBox::No}, SIGTERM},
    {"SIGHUP (logout)", {}, SIGHUP},
    {"SIGINT", {}, SIGINT},
};

// Starts the whole program once per way, lets all tested modules get going, ends it in the middle
// and then checks the order of the shut-down from flags, settings and log file.
TEST_F(CloseDuringRunTest, EndingTheProgramStopsTheRunAndWaitsForTheModulesFirst)
{
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        ClearRunState();
        // The log file and the settings of the previous round are removed, so whatever is found
        // after this round was written by it.
        std::filesystem::remove(paths::LogFilePath());
        std::filesystem::remove_all(dir / "config");
        // The first two start with the values that would fail. If the window never reports its
        // end, the expectations below are not met by accident.
        bool threadsEndedAtClose = false;
        bool runningAfterClose = true;
        bool keptRunningAfterNo = false;
        int resultsSeen = 0;
        int questions = 0;
        bool closed = false;
        QMessageBox::StandardButton answer = QMessageBox::No;
        // The question about stopping is told apart by its text and gets the answer set for this
        // close. Other boxes are answered with OK and kept for the check at the end.
        SetMessageBoxHandler([&](const MessageBoxRequest& request) {
            if (request.text != CStovixDlg::kStopRunQuestion) {
                boxes.push_back(request.text.toStdString());
                return QMessageBox::Ok;
            }
            ++questions;
            // With No as the default, pressing Enter keeps the run.
            EXPECT_EQ(request.defaultButton, QMessageBox::No);
            EXPECT_EQ(request.buttons, QMessageBox::Yes | QMessageBox::No);
            return answer;
        });
        CStovixApp app;
        // Called with the main window while the program runs, so the settings for the run and the
        // shorter passes are put in from here.
        app.onMainWindow = [&](CStovixDlg& main) {
            AppSettings& settings = TheAppSettings();
            for (int slot : kTestedSlots)
                settings.Modules[slot].Enabled = 1;
            // A whole day, so the run cannot finish by itself before the program is closed.
            settings.TestingTime = 1.0;
            settings.PriorityClass = 0;
            CTabDiagnostic* page = main.Tabs()->DiagnosticPage();
            page->Controller().SetModuleFaults(&faults);
            // Delayed until the event loop turns, so the run starts in a program that is fully up.
            QTimer::singleShot(0, page, [page] { page->RunStopButton()->click(); });
            // The list also holds the events of the programs run before in this process.
            const int firstRow = app.LogDlg()->List()->RowCount();
            // Takes both values at the moment the window finishes. Read later, they would not show
            // whether the program had waited for the threads first.
            QObject::connect(&main, &QDialog::finished, &main, [&, page] {
                threadsEndedAtClose = page->Controller().ThreadsEnded();
                runningAfterClose = TheRunState().Running;
            });

            // Ends the program once every module has logged its start string; a results dialog,
            // which ending must not show, would be counted and closed.
            auto* watch = new QTimer(&main);
            QObject::connect(watch, &QTimer::timeout, &main, [&, page, firstRow] {
                if (auto* results = qobject_cast<CDiagnosticResultDlg*>(QApplication::activeModalWidget())) {
                    ++resultsSeen;
                    results->accept();
                }
                // Counts anew at each turn from the first row of this round. A row adds one for
                // the tested slot whose start string it carries.
                const CTraceList* list = app.LogDlg()->List();
                int started = 0;
                for (int row = firstRow; row < list->RowCount(); ++row) {
                    const int number = list->Event(row)->GetNumber();
                    for (int slot : kTestedSlots)
                        started += number == kModuleSlots[slot].startString;
                }
                // Six starts are needed, one for each tested module. `closed` keeps the later
                // turns of the timer from ending the program again.
                if (closed || started < 6)
                    return;
                // Set before `reject`, which handles events: this same function may be entered
                // again while the close is still going on.
                closed = true;
                for (const QMessageBox::StandardButton given : way.answers) {
                    // The handler returns whatever `answer` holds, so it has to be set before the
                    // close that asks.
                    answer = given;
                    main.reject();  // events are handled meanwhile: this timer still runs
                    // After a No the window must still be there and the run still going.
                    if (given == QMessageBox::No)
                        keptRunningAfterNo = main.isVisible() && TheRunState().Running;
                }
                // The default action of these signals is to kill the process, tests included.
                // Getting past this point shows that the program catches them and closes in order.
                if (way.signal != 0)
                    raise(way.signal);
            });
            watch->start(20);
            // Closes the window with 99 after a minute, so a round in which the modules never
            // start does not hang.
            QTimer::singleShot(60000, &main, [&main] { main.done(99); });  // safety net
        };
        // Returns only when the program has ended, so the locals filled by the callbacks are
        // complete from here on.
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(closed);
        // A signal asks nothing, so the number of questions equals the number of answers: 1, 1, 0
        // and 0 for the four ways.
        EXPECT_EQ(questions, static_cast<int>(way.answers.size())) << "asked at each close, never on a signal";
        if (std::find(way.answers.begin(), way.answers.end(), QMessageBox::No) != way.answers.end()) {
            EXPECT_TRUE(keptRunningAfterNo);
        }
        EXPECT_TRUE(threadsEndedAtClose);
        EXPECT_FALSE(runningAfterClose);
        EXPECT_TRUE(TheRunState().Stop);
        EXPECT_EQ(resultsSeen, 0);            // no results dialog on the way out
        for (const std::string& box : boxes)  // (a first run's settings box may come)
            EXPECT_NE(box, "Testing is finished");
        // The file's name does not matter: one file in the folder that begins with the REGEDIT4
        // heading is enough.
        bool saved = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "config"))
            saved = saved || test::ReadFile(entry.path()).starts_with("REGEDIT4");
        EXPECT_TRUE(saved) << "the settings were saved";

        // The log file: the run's end, then every module's end string, then the shut-down.
        const std::string text = test::ReadFile(paths::LogFilePath());
        // Finds the first log line with this event number and gives its place in the text, or -1.
        // For 6050 it looks for six digits, a bar, a blank, "6050" and two blanks, so the same
        // digits inside a message do not match.
        auto at = [&](int number) {
            const std::regex line("\\d{6}\\| " + std::to_string(number) + "  ");
            std::smatch match;
            return std::regex_search(text, match, line) ? static_cast<std::ptrdiff_t>(match.position(0)) : -1;
        };
        // The run's end has to be found first: a -1 here would let any place in the file pass as
        // later.
        const std::ptrdiff_t ended = at(6050);
        ASSERT_GE(ended, 0);
        // The last banner in the text is taken. If there is none, the cast gives -1 and the
        // comparison below fails.
        const std::ptrdiff_t banner = static_cast<std::ptrdiff_t>(text.rfind("* Ended at "));
        for (int slot : kTestedSlots) {
            const std::ptrdiff_t end = at(kModuleSlots[slot].endString);
            // An end string that was not logged gives -1 and fails here; one logged after the
            // banner fails on the next line. Together they show that the program waited for each
            // module.
            EXPECT_GT(end, ended) << kModuleSlots[slot].name;
            EXPECT_LT(end, banner) << kModuleSlots[slot].name;
        }
    }
}

}  // namespace
}  // namespace stovix
