/*
 * Presses the buttons of the benchmark page and checks what then stands in its fields, note,
 * tooltips, report and print-out. A fake supplies the kernels, clock, machine load and priorities,
 * so a run takes next to no time and gives known figures. The run calls the fake while the test's
 * own thread works the event loop, so their shared state sits behind one mutex. A test sets up
 * holds, figures or load before the click, waits for BenchmarkFinished, and then reads the fields
 * and the journal. Settings, processor flags and run state belong to the whole process, so the
 * fixture puts them back after each test.
 */
#include "core/benchmark/BenchmarkActivity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "gui/app/ProcessContext.h"
#include "gui/benchmark/TabBenchmark.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"
#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"
#include "gui/print/ShippedFont.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <QApplication>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stovix {
namespace {

using namespace std::chrono_literals;

// Fake kernels that return a figure of their own, can hold one kernel until the test lets it go,
// and write down what the run does to the priorities and the log.
class FakeBench : public PriorityControl {
public:
    ~FakeBench() override { Release(); }

    // Kernel `name` waits in its call until Release, from its call after the first `after`.
    void HoldAt(std::string name, int after = 0)
    {
        std::lock_guard lock(m_mutex);
        m_holdAt = std::move(name);
        m_holdAfter = after;
        // The gate starts open, so it has to be shut here. Otherwise the wait in runKernel would
        // find its condition true and go straight on.
        m_released = false;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    std::vector<std::string> Journal() const
    {
        // The result is a copy made under the lock, so a test can look through it while the run is
        // still adding entries.
        std::lock_guard lock(m_mutex);
        return m_journal;
    }
    // The kernels run, each once however often its loop ran (warm-ups and repeats, in every pass).
    std::vector<std::string> KernelsRun() const
    {
        // Keeps the order of the first calls. "run " is four characters long, so substr(4) leaves
        // the bare name: "run BenchIntAdd", "log 6020", "run BenchIntAdd" gives one entry,
        // BenchIntAdd.
        std::vector<std::string> kernels;
        for (const std::string& entry : Journal())
            if (entry.rfind("run ", 0) == 0 &&
                std::find(kernels.begin(), kernels.end(), entry.substr(4)) == kernels.end())
                kernels.push_back(entry.substr(4));
        return kernels;
    }

    // How busy the machine is as the next benchmark starts.
    void SetLoad(MachineLoad load)
    {
        std::lock_guard lock(m_mutex);
        m_load = load;
    }
    // What the kernel `name` returns call by call (the warm-up first), instead of FigureOf.
    void SetCalls(std::string name, std::vector<std::int32_t> figures)
    {
        std::lock_guard lock(m_mutex);
        m_callsOf = std::move(name);
        // Each call takes one figure off the front. Once the list is used up, the kernel returns
        // FigureOf again.
        m_calls = std::move(figures);
    }

    // What each kernel returns: 0 and negative figures among them.
    static std::int32_t FigureOf(const BenchKernel& kernel)
    {
        // The position in the table gives the figure: the first kernel returns -1000, the second
        // 0, the third 1000. The subtraction of addresses works only for an element of
        // kBenchKernels itself, so a copied kernel must not be passed in.
        return static_cast<std::int32_t>(&kernel - kBenchKernels.data()) * 1000 - 1000;
    }

    // The callbacks and the priorities pointer refer to this object, so it has to outlive a page
    // that was given the result.
    BenchmarkSystem System()
    {
        BenchmarkSystem system;
        system.runKernel = [this](const BenchKernel& kernel, int) {
            // Journalled before the wait, so a kernel that is being held already counts as run.
            // Add locks the mutex itself, which is why it has to come before the lock on the next
            // line: a std::mutex cannot be locked twice by one thread.
            Add(std::string("run ") + kernel.name);
            std::unique_lock lock(m_mutex);
            // The name is compared first, so other kernels do not use up the count. With
            // m_holdAfter at 3, calls one to three see 3, 2 and 1 and pass; the fourth sees 0 and
            // waits. After Release later calls still get here, but the condition is already true
            // and they go on at once.
            if (m_holdAt == kernel.name && m_holdAfter-- <= 0)
                m_changed.wait(lock, [&] { return m_released; });
            // The wait has taken the mutex again by now, so the list is read and shortened under
            // the lock.
            if (m_callsOf == kernel.name && !m_calls.empty()) {
                const std::int32_t figure = m_calls.front();
                m_calls.erase(m_calls.begin());
                return figure;
            }
            return FigureOf(kernel);
        };
        system.getProcessors = [](std::vector<unsigned>& processors) {
            // Other expectations rest on these four: the busy note says "on 4 processors", and the
            // report names processor 3 as the one the thread was held on.
            processors = {0, 1, 2, 3};
            return true;
        };
        // Says yes without binding the thread to a processor, so the test process stays where the
        // system put it.
        system.setProcessors = [](const std::vector<unsigned>&) { return true; };
        system.sampleLoad = [this] {
            std::lock_guard lock(m_mutex);
            return m_load;
        };
        // Text entries are dropped instead of journalled, since some tests compare the journal
        // entry by entry.
        system.logText = [](const std::string&) {};
        system.rest = [] {};
        // Every reading an hour on: each kernel runs just its five timed repeats.
        system.now = [time = std::chrono::steady_clock::time_point{}]() mutable {
            // The time is kept in the lambda itself, hence mutable. A copy of the function counts
            // on from its own value.
            return time += std::chrono::hours(1);
        };
        system.priorities = this;
        // Log numbers go into the same journal as the priority changes, so a test can check the
        // order of the two.
        system.log = [this](int id) { Add("log " + std::to_string(id)); };
        return system;
    }

    // Priorities start normal; every change is journalled and granted.
    int GetProcessPriorityClass() override { return priority::kNormalClass; }
    bool SetProcessPriorityClass(int value) override
    {
        Add("class " + std::to_string(value));
        return true;
    }
    // Goes on saying normal after a change, because the setters only write to the journal.
    int GetCurrentThreadPriority() override { return priority::kThreadNormal; }
    bool SetCurrentThreadPriority(int value) override
    {
        Add("thread " + std::to_string(value));
        return true;
    }

private:
    // Takes the lock itself, so the caller must not hold m_mutex.
    void Add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_journal.push_back(std::move(entry));
    }

    // Guards the fields below, which the test and the run both use. It is mutable so that Journal
    // can lock it although it is const.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_holdAt;
    int m_holdAfter = 0;  // calls of m_holdAt still to let through
    // Open from the start, so no kernel waits in a test that does not call HoldAt.
    bool m_released = true;
    MachineLoad m_load;
    std::string m_callsOf;
    std::vector<std::int32_t> m_calls;
    std::vector<std::string> m_journal;
};

class TabBenchmarkTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Copied whole before the first change below, so TearDown can put back whatever a test
        // alters.
        m_savedSettings = TheAppSettings();
        m_savedCpu = TheProcessorInfo();
        SetSets(true, true, true, true, true, true);
        TheAppSettings().Precision = 1;
        // With the flags set and the six sets switched on, the kernels that run do not depend on
        // the processor the tests happen to run on.
        TheProcessorInfo().hasMMX = TheProcessorInfo().sseUsable = TheProcessorInfo().has3DNow = true;
        TheRunState().Running = false;
    }

    void TearDown() override
    {
        TheAppSettings() = m_savedSettings;
        TheProcessorInfo() = m_savedCpu;
        TheRunState().Running = false;
        // A run left over from this test would keep the buttons of the next test's page disabled.
        EXPECT_FALSE(BenchmarkRunning());
    }

    // The order of the arguments matters, as the calls pass bare values: (true, false, true,
    // false, true, false) means integer, MMX and 3DNow!.
    static void SetSets(bool integer, bool fp, bool mmx, bool sse, bool threeDNow, bool memory)
    {
        AppSettings& settings = TheAppSettings();
        settings.IntBench = integer;
        settings.FPBench = fp;
        settings.MMXBench = mmx;
        settings.SSEBench = sse;
        settings.ThreeDNowBench = threeDNow;
        settings.MemBench = memory;
    }

    std::unique_ptr<CTabBenchmark> Make()
    {
        auto page = std::make_unique<CTabBenchmark>(process.Context());
        // Installed before the page is shown, so that a click finds the fake kernels and not the
        // real ones.
        page->SetBenchmarkSystem(fake.System());
        // The size is in dialog units, which are converted with the page's own font, so the pixels
        // differ from one font to another.
        page->resize(DialogUnits(page->font()).ToPixels(303, 210));
        page->show();
        return page;
    }

    static QString Text(const CTabBenchmark& page, const char* kernel)
    {
        // The result of the search is dereferenced unchecked, so the name has to be one from
        // kBenchKernels.
        return page.Field(*FindBenchKernel(kernel))->text();
    }

    static QPushButton* Button(const CTabBenchmark& page, int id)
    {
        // Gives null when the id is unknown or belongs to something other than a push button.
        return qobject_cast<QPushButton*>(FindControl(&page, id));
    }

    // Runs a whole benchmark through the button and waits for its end.
    static void RunToEnd(CTabBenchmark& page)
    {
        // The spy is in place before the click, so the end of even a very short run is recorded.
        QSignalSpy finished(&page, &CTabBenchmark::BenchmarkFinished);
        QTest::mouseClick(Button(page, CTabBenchmark::kBenchmarkId), Qt::LeftButton);
        // Waiting works the event loop, through which the figures reach the fields. A failed
        // ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(finished.wait(10000));
    }

    // As a member of the fixture it is destroyed after the test's local pages, whose callbacks
    // point to it.
    FakeBench fake;
    test::ProcessContext process;

private:
    AppSettings m_savedSettings;
    ProcessorInfo m_savedCpu;
};

TEST_F(TabBenchmarkTest, TheFieldsStartAsNotAvailableInTheValueLook)
{
    auto page = Make();
    for (const BenchKernel& kernel : kBenchKernels) {
        SCOPED_TRACE(kernel.name);
        auto* field = qobject_cast<CLabel*>(FindControl(page.get(), kernel.controlId));
        ASSERT_NE(field, nullptr);
        // The field is looked up in two ways, by control id and through Field, and both must lead
        // to the same widget.
        EXPECT_EQ(field, page->Field(kernel));
        EXPECT_EQ(field->text(), "N/A");
        EXPECT_EQ(field->BkColor(), QColor(255, 251, 240));
        EXPECT_EQ(field->TextColor(), QColor(125, 135, 125));
        EXPECT_TRUE(field->font().bold());
        EXPECT_EQ(field->frameShadow(), QFrame::Sunken);
        // A sunken shadow draws nothing while the shape is NoFrame, so both are checked.
        EXPECT_NE(field->frameShape(), QFrame::NoFrame);
        // True only when the parents are shown as well, which Make sees to.
        EXPECT_TRUE(field->isVisible());
    }

    QStringList titles;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>())
        titles << box->title();
    // Sorted, so the order in which the boxes were created plays no part. The expected list
    // therefore has to stay in sorted order too, with the digit ahead of the letters.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"3DNow!/3DNow!+ benchmarks", "Floating-point benchmarks", "Integer benchmarks",
                                   "MMX/MMX+ benchmarks", "Memory benchmarks", "SSE/SSE2 benchmarks"}));
    EXPECT_EQ(Button(*page, CTabBenchmark::kBenchmarkId)->text(), "&Benchmark");
    EXPECT_EQ(Button(*page, CTabBenchmark::kPrintId)->text(), "&Print");
    EXPECT_TRUE(Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled());
    EXPECT_TRUE(Button(*page, CTabBenchmark::kPrintId)->isEnabled());
}

TEST_F(TabBenchmarkTest, FieldsFillInAsFiguresArriveWhileTheWindowGoesOnWorking)
{
    auto page = Make();
    // Stopped in the second kernel, the page shows all three states at once: the addition has its
    // figure, the subtraction shows "..." and the multiplication has not been touched.
    fake.HoldAt("BenchIntSub");
    QSignalSpy finished(page.get(), &CTabBenchmark::BenchmarkFinished);
    QTest::mouseClick(Button(*page, CTabBenchmark::kBenchmarkId), Qt::LeftButton);

    // The click returned at once; the figures come in through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(*page, "BenchIntSub") == "..."; }, 5000));
    EXPECT_EQ(Text(*page, "BenchIntAdd"), "-1000");
    EXPECT_EQ(Text(*page, "BenchIntMul"), "N/A");
    EXPECT_TRUE(page->IsRunning());
    // IsRunning asks this page, BenchmarkRunning the whole process.
    EXPECT_TRUE(BenchmarkRunning());
    EXPECT_FALSE(Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled());
    EXPECT_FALSE(Button(*page, CTabBenchmark::kPrintId)->isEnabled());

    bool timerRan = false;
    // The timer can fire only if the event loop turns while the kernel is held. A run that blocked
    // the window's thread would let the two seconds pass.
    QTimer::singleShot(10, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 2000));
    EXPECT_EQ(Text(*page, "BenchIntSub"), "...");

    fake.Release();
    ASSERT_TRUE(finished.wait(10000));
    for (const BenchKernel& kernel : kBenchKernels)
        EXPECT_EQ(page->Field(kernel)->text(), QString::number(FakeBench::FigureOf(kernel))) << kernel.name;
    // Zero is a figure like any other and must not be taken for "no result": second in the table,
    // so 1 * 1000 - 1000.
    EXPECT_EQ(Text(*page, "BenchIntSub"), "0");
    EXPECT_FALSE(page->IsRunning());
    EXPECT_FALSE(BenchmarkRunning());
    EXPECT_TRUE(Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled());
    EXPECT_TRUE(Button(*page, CTabBenchmark::kPrintId)->isEnabled());

    const std::vector<std::string> journal = fake.Journal();
    // The two ranges below reach four entries in from either end, so a shorter journal has to stop
    // the test here.
    ASSERT_GE(journal.size(), 8u);
    // The start sets the class and then the thread, each followed by its log entry. The end is the
    // mirror image: the thread goes back first, the class last, and each log entry comes before
    // its change.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              (std::vector<std::string>{"class 256", "log 6020", "thread 15", "log 6021"}));
    EXPECT_EQ(std::vector<std::string>(journal.end() - 4, journal.end()),
              (std::vector<std::string>{"log 6046", "thread 0", "log 6045", "class 32"}));
    EXPECT_EQ(fake.KernelsRun().size(), kBenchKernels.size());
}

TEST_F(TabBenchmarkTest, TheNoteSaysWhichPassIsUnderWayAndTheFieldsKeepTheirFiguresMeanwhile)
{
    auto page = Make();
    // Chosen after the page was made, as the settings count when the run starts.
    SetSets(true, false, false, false, false, true);
    // Five repeats come as two, two and one: the second pass starts at the addition's fourth call.
    fake.HoldAt("BenchIntAdd", 3);
    // Pass by pass: 10 | 300, 310, then 10 | 320, 330, then 10 | 305, the first of each being the
    // warm-up. The best is 310 after the first pass and 330 after the second, and the third
    // changes nothing.
    fake.SetCalls("BenchIntDiv", {10, 300, 310, 10, 320, 330, 10, 305});
    QSignalSpy finished(page.get(), &CTabBenchmark::BenchmarkFinished);
    QTest::mouseClick(Button(*page, CTabBenchmark::kBenchmarkId), Qt::LeftButton);

    // The hold in the addition's fourth call keeps the run in pass 2 long enough for the note to
    // be seen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->NoteText() == "Benchmark pass 2 of 3: every kernel again, each keeping its best figure"; },
        5000));
    // In a repeat pass the kernel under way keeps showing its figure and does not go back to
    // "...".
    EXPECT_EQ(Text(*page, "BenchIntAdd"), "-1000");
    EXPECT_EQ(Text(*page, "BenchIntDiv"), "310");
    EXPECT_EQ(Text(*page, "BenchMemMove"), QString::number(FakeBench::FigureOf(*FindBenchKernel("BenchMemMove"))));
    EXPECT_FALSE(Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled());

    fake.Release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(Text(*page, "BenchIntDiv"), "330");  // raised by the second pass
    EXPECT_EQ(page->NoteText(), "Note: All results are relative. They may vary in other benchmarking programs");
}

TEST_F(TabBenchmarkTest, SkippedSetsKeepTheirFields)
{
    auto page = Make();
    // An earlier run left a figure in the floating-point fields.
    for (const char* name : {"BenchFpAdd", "BenchFpSub", "BenchFpMul", "BenchFpDiv"})
        page->Field(*FindBenchKernel(name))->setText("777");
    // Floating point, SSE and memory are off in the settings. MMX and 3DNow! are on, but the
    // processor flags below rule them out, so the integer set is the only one left.
    SetSets(true, false, true, false, true, false);
    TheProcessorInfo().hasMMX = false;    // MMX on in the settings, but not on this processor
    TheProcessorInfo().has3DNow = false;  // likewise 3DNow! (an edited registry)
    TheAppSettings().Precision = 3;

    RunToEnd(*page);
    EXPECT_EQ(fake.KernelsRun(),
              (std::vector<std::string>{"BenchIntAdd", "BenchIntSub", "BenchIntMul", "BenchIntDiv"}));
    for (const BenchKernel& kernel : kBenchKernels) {
        SCOPED_TRACE(kernel.name);
        const QString text = page->Field(kernel)->text();
        switch (kernel.set) {
        case BenchSet::Integer: EXPECT_EQ(text, QString::number(FakeBench::FigureOf(kernel))); break;
        case BenchSet::FloatingPoint: EXPECT_EQ(text, "777"); break;
        default: EXPECT_EQ(text, "N/A");
        }
    }

    // A second run with other sets replaces only the sets it runs.
    page->Field(*FindBenchKernel("BenchIntAdd"))->setText("5");
    // The 5 serves as a mark: had the integer set run again, -1000 would stand in its place.
    SetSets(false, false, false, false, false, true);
    RunToEnd(*page);
    EXPECT_EQ(Text(*page, "BenchIntAdd"), "5");
    EXPECT_EQ(Text(*page, "BenchMemMove"), QString::number(FakeBench::FigureOf(*FindBenchKernel("BenchMemMove"))));
}

TEST_F(TabBenchmarkTest, WithEverySetOffOnlyThePrioritiesChange)
{
    auto page = Make();
    SetSets(false, false, false, false, false, false);
    RunToEnd(*page);
    // The whole journal is compared, so a single "run" entry would fail the test. The run still
    // has to announce its end, or RunToEnd would time out.
    EXPECT_EQ(fake.Journal(), (std::vector<std::string>{"class 256", "log 6020", "thread 15", "log 6021", "log 6046",
                                                        "thread 0", "log 6045", "class 32"}));
    for (const BenchKernel& kernel : kBenchKernels)
        EXPECT_EQ(page->Field(kernel)->text(), "N/A");
}

TEST_F(TabBenchmarkTest, ADiagnosticRunDisablesBothButtonsAndNoBenchmarkStarts)
{
    auto page = Make();
    auto* benchmark = Button(*page, CTabBenchmark::kBenchmarkId);
    auto* print = Button(*page, CTabBenchmark::kPrintId);

    // Set before the signal, so a page that reads the flag in answer to it sees the new value.
    TheRunState().Running = true;  // the diagnostic tab started a run
    emit process.events.RunStateChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !benchmark->isEnabled(); }, 2000));
    EXPECT_FALSE(print->isEnabled());
    // Called directly, which gets past the disabled button; the method has to refuse by itself.
    page->OnBenchmark();  // even if the click came through
    // Gives a run started by mistake time to leave a trace in the journal.
    QTest::qWait(50);
    EXPECT_FALSE(page->IsRunning());
    EXPECT_TRUE(fake.Journal().empty());

    TheRunState().Running = false;
    emit process.events.RunStateChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return benchmark->isEnabled() && print->isEnabled(); }, 2000));
}

TEST_F(TabBenchmarkTest, ABenchmarkOnAnotherPageDisablesThisOnesButtons)
{
    auto page = Make();
    auto other = Make();
    // Holding the very first kernel keeps the other page's run going while this page is looked at.
    fake.HoldAt("BenchIntAdd");
    QTest::mouseClick(Button(*other, CTabBenchmark::kBenchmarkId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled(); }, 2000));
    page->OnBenchmark();
    EXPECT_FALSE(page->IsRunning());

    // Created after the start, which is early enough: the run cannot end before Release.
    QSignalSpy finished(other.get(), &CTabBenchmark::BenchmarkFinished);
    fake.Release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Button(*page, CTabBenchmark::kBenchmarkId)->isEnabled(); }, 2000));
}

TEST_F(TabBenchmarkTest, ClosingDuringARunLetsTheKernelFinishThenEndsTheRun)
{
    auto page = Make();
    fake.HoldAt("BenchIntAdd");
    QTest::mouseClick(Button(*page, CTabBenchmark::kBenchmarkId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(*page, "BenchIntAdd") == "..."; }, 5000));

    // page.reset() blocks this thread until the kernel returns, so the release has to come from
    // another one. The pause lets the destructor begin first; released too early, the run could go
    // on to further kernels.
    std::thread release([this] {
        std::this_thread::sleep_for(100ms);
        fake.Release();
    });
    page.reset();  // waits for the kernel under way
    // A std::thread that is still joinable when destroyed ends the program.
    release.join();
    QApplication::processEvents();  // nothing queued for the page may arrive now

    EXPECT_FALSE(BenchmarkRunning());
    EXPECT_EQ(fake.KernelsRun(), std::vector<std::string>{"BenchIntAdd"});
    const std::vector<std::string> journal = fake.Journal();
    // The priorities go back even when the run is cut short.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 4, journal.end()),
              (std::vector<std::string>{"log 6046", "thread 0", "log 6045", "class 32"}));
}

TEST_F(TabBenchmarkTest, AFieldsTooltipTellsItsRepeatsAndTheNoteABusyMachine)
{
    auto page = Make();
    const QString relative = page->NoteText();
    EXPECT_EQ(relative, "Note: All results are relative. They may vary in other benchmarking programs");
    SetSets(true, false, false, false, false, false);

    // Busy: the note says so. The warm-ups' figures are not the best, the highest repeat of all
    // three passes is (the second pass's).
    fake.SetLoad({6.5, 0.0});
    // Warm-ups are 900, 950 and 990; the repeats are 400, 450, then 500, 480, then 470. The best
    // is 500 and the lowest 400, so the spread is 500 / 400 = 1.250.
    fake.SetCalls("BenchIntMul", {900, 400, 450, 950, 500, 480, 990, 470});
    RunToEnd(*page);
    EXPECT_EQ(page->NoteText(), "The machine is busy (load average 6.50 on 4 processors): figures may be low and vary");
    EXPECT_EQ(Text(*page, "BenchIntMul"), "500");
    EXPECT_EQ(page->Field(*FindBenchKernel("BenchIntMul"))->toolTip(),
              "Best of 5 repeats; spread 1.250 (highest / lowest)");
    EXPECT_EQ(page->Field(*FindBenchKernel("BenchIntAdd"))->toolTip(), "Best of 5 repeats");  // negative: no spread
    EXPECT_TRUE(page->Field(*FindBenchKernel("BenchFpAdd"))->toolTip().isEmpty());

    // The report names the processor the benchmark ran on and says the machine was busy.
    std::vector<std::string> texts;
    for (const ReportLine& line : page->BuildReport(0).lines)
        if (line.kind == ReportLine::Kind::Text)
            texts.push_back(line.text);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[2], "Benchmark thread held on processor 3");
    EXPECT_EQ(texts[3], page->NoteText().toStdString());

    // The next benchmark on a quiet machine brings the usual note back.
    fake.SetLoad({0.2, 0.0});
    // The first run used up the eight figures, so the multiplication is back to FigureOf here.
    RunToEnd(*page);
    EXPECT_EQ(page->NoteText(), relative);
}

TEST_F(TabBenchmarkTest, TheReportReadsTheFieldsAsTheyStand)
{
    auto page = Make();
    // Written by hand with no run behind it, which shows that the report takes its values from the
    // fields and not from stored results.
    page->Field(*FindBenchKernel("BenchSseDiv"))->setText("-12");
    const Report report = page->BuildReport(0);
    std::vector<std::string> values;
    for (const ReportLine& line : report.lines)
        if (line.kind == ReportLine::Kind::Field)
            values.push_back(line.text + line.value);
    ASSERT_EQ(values.size(), kBenchKernels.size());
    EXPECT_EQ(values[0], "Integer Addition: N/A");
    // A figure gets its unit, "N/A" does not. The index counts from 0, so this is the fifteenth
    // field.
    EXPECT_EQ(values[14], "SSE Division: -12 M instructions/second");
    EXPECT_EQ(values[22], "Memory Move: N/A");
    EXPECT_EQ(report.lines.back().text, BenchmarkDateLine(0));
}

TEST_F(TabBenchmarkTest, PrintingBeforeAnyRunPrintsEveryLineOnOnePage)
{
    auto page = Make();
    // 210 mm / 25.4 * 300 gives 2480 pixels and 297 mm gives 3508.
    QImage sheet = test::BlankPage(2480, 3508, 300);  // A4
    int pages = 0;
    int lineHeight = 0;
    int rightEdge = 0;
    int titleRule = 0;
    {
        CPrinter printer(sheet, test::ShippedPrintFonts());
        printer.onPageFull = [&](int) { ++pages; };
        page->PrintReport(printer);
        EXPECT_FALSE(printer.IsPrinting());
        // Copied out, because the printer is gone by the time the sheet is examined.
        lineHeight = printer.m_lineHeight;
        rightEdge = printer.PageWidth() - printer.LeftMargin();
        titleRule = printer.TopMargin() + printer.m_lineHeight;
    }
    // No page filled up, so all the lines fitted on the first one.
    EXPECT_EQ(pages, 0);

    // The title over its red rule, then one band per line that has ink: two text lines, the rule,
    // 23 fields, the rule and the date.
    EXPECT_FALSE(test::InkBounds(sheet, sheet.rect(), test::ExactColour(QColor(255, 0, 0))).isEmpty());
    // Starts one line below the title's rule, so neither the title nor the rule counts as a band.
    const QRect body(0, titleRule + lineHeight, sheet.width(), sheet.height() - titleRule - lineHeight);
    const std::vector<QRect> bands = test::InkBands(sheet, body);
    // 2 + 1 + 23 + 1 + 1 = 28. Bands 0 and 1 are text, band 2 is the rule, 3 to 25 are the fields,
    // 26 is the second rule and 27 the date.
    ASSERT_EQ(bands.size(), 28u);
    for (int field = 3; field < 26; ++field)
        EXPECT_NEAR(bands[field].right(), rightEdge, 10) << "field " << field - 3 << " ends at the right margin";
}

// Runs `answer` on the next modal dialog once its loop is running (gives up after five seconds).
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 500)
{
    // 500 tries of 10 ms make the five seconds. Call this before the click that opens the dialog,
    // as the timer then fires inside the dialog's own loop. What `answer` captures by reference
    // must still exist at that time.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
        else if (triesLeft > 0)
            WhenModal(answer, triesLeft - 1);
    });
}

TEST_F(TabBenchmarkTest, ThePrintDialogOffersNoPageRangeAndCancellingPrintsNothing)
{
    auto page = Make();
    // Starts at the failing value, so the test cannot pass when no dialog appears.
    bool offeredRange = true;
    bool asked = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        asked = dialog != nullptr;
        if (dialog) {
            offeredRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange) ||
                           dialog->testOption(QAbstractPrintDialog::PrintSelection);
            // Ends the dialog's loop, so that the click below can return.
            dialog->reject();
        }
    });
    QTest::mouseClick(Button(*page, CTabBenchmark::kPrintId), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(offeredRange);
}

TEST_F(TabBenchmarkTest, OneRealMemoryKernelGivesAFigure)
{
    // Built by hand, because Make would install the fake.
    auto page = std::make_unique<CTabBenchmark>(process.Context());
    BenchmarkSystem system;  // the real kernels and priorities
    system.log = [](int) {};
    system.runKernel = [](const BenchKernel& kernel, int precision) {
        // One kernel does real work and the others return 0 at once, so the test stays short.
        return kernel.controlId == 1050 ? RunBenchKernel(kernel, precision) : 0;
    };
    page->SetBenchmarkSystem(system);
    page->show();
    SetSets(false, false, false, false, false, true);
    // Read before the run. These are the priorities of the test process itself, and the run must
    // leave them as it found them.
    const int savedClass = priority::GetProcessPriorityClass();
    const int savedThread = priority::GetCurrentThreadPriority();

    RunToEnd(*page);
    bool ok = false;
    // Text such as "N/A" makes toInt return 0 and set ok to false.
    EXPECT_GT(Text(*page, "BenchMemRead").toInt(&ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(priority::GetProcessPriorityClass(), savedClass);
    EXPECT_EQ(priority::GetCurrentThreadPriority(), savedThread);
}

}  // namespace
}  // namespace stovix
