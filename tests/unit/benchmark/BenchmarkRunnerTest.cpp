/*
 * Runs the benchmark runner against a fake system and compares whole sequences of events, not
 * single results. FakeSystem and RecordingObserver write to one Journal, so system calls and
 * observer calls appear in the order they happened, and Opening, PassSteps and Closing rebuild the
 * expected list. Calls of a kernel's loop come as a warm-up followed by timed repeats, and the
 * fake clock decides how many repeats fill the window. The fakes hold the journal by reference, so
 * it must outlive the run. One test uses the real priorities and processors, on a thread of its
 * own.
 */
#include "core/benchmark/BenchmarkActivity.h"
#include "core/benchmark/BenchmarkRunner.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "platform/Affinity.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stovix {
namespace {

// Everything a run does to the system and to its observer, in order.
class Journal {
public:
    // The lock lets entries come from several threads, as the runner's hooks are free to be called
    // from a thread other than the test's.
    void Add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<std::string> Entries() const
    {
        // Hands out a copy made under the lock. Two calls give two separate vectors, so iterators
        // that are compared or moved must come from one stored copy.
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// The processors the fake system's thread may use before a run.
const std::vector<unsigned> kStartProcessors = {0, 2, 3};

// Joins the numbers with commas: {0, 2, 3} becomes "0,2,3", a single 5 becomes "5" and no
// processors give an empty text.
std::string ProcessorList(const std::vector<unsigned>& processors)
{
    std::string text;
    for (unsigned p : processors)
        text += (text.empty() ? "" : ",") + std::to_string(p);
    return text;
}

// Priorities starting at the given class and thread priority: every change is written to the
// journal, and granted or, for an ordinary user, refused (they then stay as they were).
class JournalPriorities : public PriorityControl {
public:
    explicit JournalPriorities(Journal& journal, int startClass = priority::kHighClass,
                               int startThread = priority::kThreadAboveNormal, bool grant = true)
        : m_journal(journal), m_class(startClass), m_thread(startThread), m_grant(grant)
    {
    }
    int GetProcessPriorityClass() override { return m_class; }
    bool SetProcessPriorityClass(int value) override
    {
        // The attempt is noted before it is decided, so a refused change is in the journal too.
        // After a refusal the getter still answers with the old class.
        m_journal.Add("class " + std::to_string(value));
        if (m_grant)
            m_class = value;
        return m_grant;
    }
    int GetCurrentThreadPriority() override { return m_thread; }
    bool SetCurrentThreadPriority(int value) override
    {
        // Follows the same rule as the class: the attempt is recorded either way, and the stored
        // priority moves only when changes are granted.
        m_journal.Add("thread " + std::to_string(value));
        if (m_grant)
            m_thread = value;
        return m_grant;
    }

private:
    Journal& m_journal;
    int m_class;
    int m_thread;
    bool m_grant;
};

// A clock an hour further on at every reading: any kernel's repeats take longer than its window,
// so it runs just the repeats its choice asks for.
std::function<std::chrono::steady_clock::time_point()> SlowClock()
{
    // The time lives inside the lambda, so a copy of the function carries its own clock. Two
    // readings in a row are an hour apart, far more than the quarter-second window, so the window
    // is over after the first measurement and just the minimum number of repeats decides.
    return [time = std::chrono::steady_clock::time_point{}]() mutable { return time += std::chrono::hours(1); };
}

// What the fake system's kernels return: their row number minus 3.
std::int32_t FakeFigure(const BenchKernel& kernel)
{
    // The row number comes from the element's address, so the argument must be a reference into
    // kBenchKernels; a copy of a kernel would give no usable number. Rows 0 to 2 return -3 to -1
    // and row 3 returns 0, so a best figure that began at 0 would show up as an error.
    return static_cast<std::int32_t>(&kernel - kBenchKernels.data()) - 3;
}

// A system whose kernels return their row number minus 3, whose priorities are `priorities`,
// whose thread may use kStartProcessors, and whose machine is idle.
BenchmarkSystem FakeSystem(Journal& journal, JournalPriorities& priorities)
{
    // The hooks keep references to journal and priorities, and a test may replace single hooks
    // after this returns. The load of 0.1 on three processors counts as idle, so no busy line gets
    // into the expected sequences.
    BenchmarkSystem system;
    system.priorities = &priorities;
    system.getProcessors = [](std::vector<unsigned>& processors) {
        processors = kStartProcessors;
        return true;
    };
    system.setProcessors = [&journal](const std::vector<unsigned>& processors) {
        journal.Add("processors " + ProcessorList(processors));
        return true;
    };
    system.sampleLoad = [] { return MachineLoad{0.1, 0.0}; };
    system.logText = [&journal](const std::string& text) { journal.Add("text " + text); };
    system.runKernel = [&journal](const BenchKernel& kernel, int precision) {
        journal.Add(std::string("run ") + kernel.name + " " + std::to_string(precision));
        return FakeFigure(kernel);
    };
    system.rest = [&journal] { journal.Add("rest"); };
    system.log = [&journal](int id) { journal.Add("log " + std::to_string(id)); };
    system.now = SlowClock();
    return system;
}

BenchmarkObserver RecordingObserver(Journal& journal)
{
    // Sets two of the observer's callbacks and leaves the others unset; tests that need
    // conditions, repeated or passStarting add them. A kernel with control id 1026 and figure 5 is
    // written as "... 1026" when it starts and "1026 = 5" when its figure is known.
    BenchmarkObserver observer;
    observer.kernelStarting = [&journal](const BenchKernel& kernel) {
        journal.Add(std::string("... ") + std::to_string(kernel.controlId));
    };
    observer.figure = [&journal](const BenchKernel& kernel, std::int32_t figure) {
        journal.Add(std::to_string(kernel.controlId) + " = " + std::to_string(figure));
    };
    return observer;
}

// One pass over the kernels unless the test asks for more.
BenchmarkChoice Choice(std::initializer_list<BenchSet> sets, int precision = 1, int repeats = 2, int passes = 1)
{
    // measureFor keeps its own default here. With SlowClock this does not matter, because the hour
    // between two readings exceeds the window in any case.
    BenchmarkChoice choice;
    choice.precision = precision;
    choice.repeats = repeats;
    choice.passes = passes;
    for (BenchSet set : sets)
        choice.sets[static_cast<int>(set)] = true;
    return choice;
}

// The thread goes to the last processor it may use, says so, then the priorities go up.
std::vector<std::string> Opening()
{
    // Each raise is attempted first and logged after it, since the log line depends on whether the
    // system granted it. The class goes up before the thread priority.
    return {"processors 3", "text Benchmark thread held on processor 3", "class 256", "log 6020", "thread 15",
            "log 6021"};
}

// Undoes Opening in reverse: thread priority, then class, then the processors. Here each log line
// comes before its change, unlike in Opening. The processors are handed back as the whole list
// read at the start, "processors 0,2,3".
std::vector<std::string> Closing(int savedThread, int savedClass)
{
    return {"log 6046", "thread " + std::to_string(savedThread), "log 6045", "class " + std::to_string(savedClass),
            "processors " + ProcessorList(kStartProcessors)};
}

// A pass of one kernel: a rest, the warm-up, then a rest before each of `repeats` timed runs;
// `figure` after them. The first pass starts with the kernel's log line and "...".
std::vector<std::string> PassSteps(const BenchKernel& kernel, int precision, int repeats, bool firstPass,
                                   std::int32_t figure)
{
    // With two repeats a first pass has nine entries: the log line, the "..." line, rest and run
    // for the warm-up, rest and run twice for the timed repeats, and the figure. A later pass of
    // the same length has seven, as the first two are left out.
    const std::string field = std::to_string(kernel.controlId);
    const std::string run = std::string("run ") + kernel.name + " " + std::to_string(precision);
    std::vector<std::string> steps;
    if (firstPass)
        steps = {"log " + std::to_string(kernel.stringId), "... " + field};
    steps.push_back("rest");
    steps.push_back(run);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        steps.push_back("rest");
        steps.push_back(run);
    }
    steps.push_back(field + " = " + std::to_string(figure));
    return steps;
}

// A kernel's steps in a run of one pass.
std::vector<std::string> KernelSteps(const BenchKernel& kernel, int precision, int repeats)
{
    return PassSteps(kernel, precision, repeats, true, FakeFigure(kernel));
}

// Compares the complete journal for each choice, so an extra, missing or misplaced call fails as
// much as a wrong figure. Kernels run in set order whatever order the sets were chosen in, and an
// odd precision such as 7 reaches the kernel unchanged. An empty choice still raises and restores
// everything, with nothing in between.
TEST(BenchmarkRunnerTest, RunsTheChosenSetsInTheFixedOrderBetweenRaisingAndRestoringPriorities)
{
    struct Case {
        const char* name;
        BenchmarkChoice choice;
        std::vector<const char*> kernels;
    };
    const std::vector<Case> cases = {
        {"all",
         Choice({BenchSet::Integer, BenchSet::FloatingPoint, BenchSet::Mmx, BenchSet::Sse, BenchSet::ThreeDNow,
                 BenchSet::Memory},
                2),
         {"BenchIntAdd",   "BenchIntSub",  "BenchIntMul",   "BenchIntDiv",   "BenchFpAdd",    "BenchFpSub",
          "BenchFpMul",    "BenchFpDiv",   "BenchMmxAdd",   "BenchMmxSub",   "BenchMmxMul",   "BenchSseAdd",
          "BenchSseSub",   "BenchSseMul",  "BenchSseDiv",   "Bench3DNowAdd", "Bench3DNowSub", "Bench3DNowMul",
          "Bench3DNowDiv", "BenchMemRead", "BenchMemWrite", "BenchMemCopy",  "BenchMemMove"}},
        {"memory and SSE chosen in the other order run in set order",
         Choice({BenchSet::Memory, BenchSet::Sse}, 3),
         {"BenchSseAdd", "BenchSseSub", "BenchSseMul", "BenchSseDiv", "BenchMemRead", "BenchMemWrite", "BenchMemCopy",
          "BenchMemMove"}},
        {"MMX only, an out-of-range precision passed on as stored",
         Choice({BenchSet::Mmx}, 7),
         {"BenchMmxAdd", "BenchMmxSub", "BenchMmxMul"}},
        {"one repeat", Choice({BenchSet::Integer}, 1, 1), {"BenchIntAdd", "BenchIntSub", "BenchIntMul", "BenchIntDiv"}},
        {"the default repeats",
         Choice({BenchSet::FloatingPoint}, 2, kDefaultBenchRepeats),
         {"BenchFpAdd", "BenchFpSub", "BenchFpMul", "BenchFpDiv"}},
        {"nothing", Choice({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkRunner runner(FakeSystem(journal, priorities));
        runner.Run(c.choice, RecordingObserver(journal));

        std::vector<std::string> expected = Opening();
        for (const char* name : c.kernels) {
            // The result of FindBenchKernel is dereferenced without a check, so the names in the
            // table must match those in kBenchKernels exactly.
            const std::vector<std::string> steps =
                KernelSteps(*FindBenchKernel(name), c.choice.precision, c.choice.repeats);
            expected.insert(expected.end(), steps.begin(), steps.end());
        }
        const std::vector<std::string> closing = Closing(priority::kThreadAboveNormal, priority::kHighClass);
        expected.insert(expected.end(), closing.begin(), closing.end());
        EXPECT_EQ(journal.Entries(), expected);
    }
}

TEST(BenchmarkRunnerTest, ASetRunsOnlyWhenItsSettingIsOnAndTheProcessorHasItsInstructions)
{
    AppSettings settings;
    settings.Precision = 3;
    ProcessorInfo cpu;
    struct Case {
        bool setting;
        bool flag;
        bool runs;
    };
    // The four combinations of setting and processor flag. The last column is the expected answer
    // for the sets that need instructions: true just when both are true.
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", flag " << c.flag);
        settings.IntBench = settings.FPBench = settings.MemBench = c.setting;
        settings.MMXBench = settings.SSEBench = settings.ThreeDNowBench = c.setting;
        // The choice is made on sseUsable, the flag that decides the SSE set here.
        cpu.hasMMX = cpu.sseUsable = cpu.has3DNow = c.flag;
        const BenchmarkChoice choice = ChooseBenchmarks(settings, cpu);
        EXPECT_EQ(choice.precision, 3);
        // Integer, floating point and memory need no flag.
        EXPECT_EQ(choice.Runs(BenchSet::Integer), c.setting);
        EXPECT_EQ(choice.Runs(BenchSet::FloatingPoint), c.setting);
        EXPECT_EQ(choice.Runs(BenchSet::Memory), c.setting);
        EXPECT_EQ(choice.Runs(BenchSet::Mmx), c.runs);
        EXPECT_EQ(choice.Runs(BenchSet::Sse), c.runs);
        EXPECT_EQ(choice.Runs(BenchSet::ThreeDNow), c.runs);
    }

    // Each flag guards its own set only.
    settings.MMXBench = settings.SSEBench = settings.ThreeDNowBench = true;
    // Clears the flags left by the loop, so that sseUsable is the one flag set. With all three
    // settings on, a set that looked at a flag of another set would show up as wrongly chosen.
    cpu = {};
    cpu.sseUsable = true;
    const BenchmarkChoice sseOnly = ChooseBenchmarks(settings, cpu);
    EXPECT_FALSE(sseOnly.Runs(BenchSet::Mmx));
    EXPECT_TRUE(sseOnly.Runs(BenchSet::Sse));
    EXPECT_FALSE(sseOnly.Runs(BenchSet::ThreeDNow));
}

TEST(BenchmarkRunnerTest, AStopLetsTheKernelUnderWayFinishOneTimedRepeatAndStillRestoresEverything)
{
    // The stop arrives during the n-th call of BenchIntSub's loop (the first is the warm-up); three
    // timed repeats were asked for.
    struct Case {
        int stopAtCall;
        int timedRepeats;
    };
    // Call 1 is the warm-up and call n is timed repeat n - 1. A stop in the warm-up still allows
    // one timed repeat, so the kernel gets a figure. A stop in call 3 ends after the repeat under
    // way, which is the second.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop at call " << c.stopAtCall);
        Journal journal;
        JournalPriorities priorities(journal, priority::kNormalClass, priority::kThreadNormal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        // The hook needs the runner, and the runner is built from the system that holds the hook.
        // The pointer breaks this circle; it must be set before Run.
        BenchmarkRunner* self = nullptr;
        int calls = 0;
        // Keeps the fake's own hook, so the replacement below can ask for the stop and still write
        // the call to the journal and return the usual figure.
        const auto run = system.runKernel;
        system.runKernel = [&](const BenchKernel& kernel, int precision) {
            // The id is tested first, so calls counts the loop of BenchIntSub alone and not that
            // of BenchIntAdd, which runs before it.
            if (kernel.controlId == 1027 && ++calls == c.stopAtCall)
                self->RequestStop();  // as the closing window does, from its own thread
            return run(kernel, precision);
        };
        std::vector<RepeatedFigure> measured;
        BenchmarkObserver observer = RecordingObserver(journal);
        observer.repeated = [&](const BenchKernel&, const RepeatedFigure& figure) { measured.push_back(figure); };
        BenchmarkRunner runner(system);
        self = &runner;
        runner.Run(Choice({BenchSet::Integer, BenchSet::Memory}, 1, 3), observer);

        std::vector<std::string> expected = Opening();
        // The addition finishes all its three repeats before the stop. The later integer kernels
        // and the whole memory set are absent from the expected list: they are not even announced.
        // Closing still follows in full.
        for (const auto& [name, repeats] : {std::pair{"BenchIntAdd", 3}, std::pair{"BenchIntSub", c.timedRepeats}}) {
            const std::vector<std::string> steps = KernelSteps(*FindBenchKernel(name), 1, repeats);
            expected.insert(expected.end(), steps.begin(), steps.end());
        }
        const std::vector<std::string> closing = Closing(priority::kThreadNormal, priority::kNormalClass);
        expected.insert(expected.end(), closing.begin(), closing.end());
        EXPECT_EQ(journal.Entries(), expected);
        EXPECT_TRUE(runner.StopRequested());
        ASSERT_EQ(measured.size(), 2u);
        EXPECT_EQ(measured[1].repeats, c.timedRepeats);
    }
}

TEST(BenchmarkRunnerTest, HoldsTheThreadOnTheLastProcessorAndRestoresOnlyWhatItChanged)
{
    struct Case {
        const char* name;
        bool readable;
        std::vector<unsigned> available;
        bool pinTakes;
        std::vector<std::string> processorSteps;  // the setProcessors calls, in order
        int processor;                            // as the observer hears it
    };
    // The restore is expected just when the pin took. A single processor is pinned and restored
    // although both lists are {5}. A refused pin changed nothing, so no second call follows, and
    // without a list of processors no pin is tried. In these last three cases the observer hears
    // -1.
    const std::vector<Case> cases = {
        {"several", true, {0, 2, 3}, true, {"processors 3", "processors 0,2,3"}, 3},
        {"a single one", true, {5}, true, {"processors 5", "processors 5"}, 5},
        {"the pin is refused", true, {0, 1}, false, {"processors 1"}, -1},
        {"unreadable", false, {}, true, {}, -1},
        {"read as none", true, {}, true, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        system.getProcessors = [&c](std::vector<unsigned>& processors) {
            processors = c.available;
            return c.readable;
        };
        system.setProcessors = [&](const std::vector<unsigned>& processors) {
            journal.Add("processors " + ProcessorList(processors));
            return c.pinTakes;
        };
        // Starts at a value that no row expects, so a run that does not report its conditions
        // fails, even in the rows that expect -1.
        int heard = -2;
        BenchmarkObserver observer;
        observer.conditions = [&](const BenchmarkConditions& conditions) { heard = conditions.processor; };
        BenchmarkRunner(system).Run(Choice({BenchSet::Memory}), observer);

        std::vector<std::string> steps;
        // rfind with position 0 can match at the start only, so this keeps the entries that begin
        // with the word and drops the text lines that merely mention a processor.
        for (const std::string& entry : journal.Entries())
            if (entry.rfind("processors ", 0) == 0)
                steps.push_back(entry);
        EXPECT_EQ(steps, c.processorSteps);
        EXPECT_EQ(heard, c.processor);
        const std::string named = c.processor >= 0
                                      ? "text Benchmark thread held on processor " + std::to_string(c.processor)
                                      : "text Benchmark thread could not be held on one processor";
        // When a pin was tried, its call is entry 0 and the text about it entry 1. When none was
        // tried, the text itself opens the journal.
        EXPECT_EQ(journal.Entries().at(c.processorSteps.empty() ? 0 : 1), named);
        // The restore, when there is one, comes after the priorities are back.
        if (c.processorSteps.size() == 2) {
            EXPECT_EQ(journal.Entries().back(), c.processorSteps.back());
        }
    }
}

TEST(BenchmarkRunnerTest, TheFigureIsTheBestTimedRepeatAndTheWarmUpIsNotCounted)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> calls;  // what each call of the loop returns, the warm-up first
        std::int32_t figure;
        std::optional<double> spread;
    };
    // The spread is the best timed repeat divided by the worst: 120 / 100 gives 1.2, with the
    // warm-up's 5000 in neither. With 0 as the worst there is nothing to divide by, so the spread
    // is absent while the figure is still 80. A single repeat is its own best and worst, hence
    // 1.0.
    const std::vector<Case> cases = {
        {"a fast warm-up is left out", {5000, 100, 120, 110}, 120, 1.2},
        {"equal repeats", {7, 250, 250, 250}, 250, 1.0},
        {"a zero repeat has no spread", {90, 0, 80, 40}, 80, std::nullopt},
        {"one repeat", {1, 33}, 33, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        std::size_t call = 0;
        std::vector<std::int32_t> shown;
        std::vector<RepeatedFigure> measured;
        BenchmarkObserver observer;
        observer.figure = [&](const BenchKernel&, std::int32_t figure) { shown.push_back(figure); };
        observer.repeated = [&](const BenchKernel&, const RepeatedFigure& figure) { measured.push_back(figure); };
        // The first value of calls belongs to the warm-up, so one fewer is asked for as timed
        // repeats.
        const BenchmarkChoice choice = Choice({BenchSet::Integer}, 1, static_cast<int>(c.calls.size()) - 1);
        // The integer addition returns the figures of the case; the rest of its set returns 1.
        system.runKernel = [&](const BenchKernel& kernel, int) {
            // at() throws if the runner calls the loop more often than the row has values, and the
            // count checked after the run catches calls that were left out.
            return kernel.controlId == 1026 ? c.calls.at(call++) : 1;
        };
        BenchmarkRunner(system).Run(choice, observer);

        EXPECT_EQ(call, c.calls.size());
        // The integer set has four kernels with one figure each in a single pass. The addition
        // comes first, so front() is the kernel whose values the row supplies.
        ASSERT_EQ(shown.size(), 4u);
        ASSERT_EQ(measured.size(), 4u);
        EXPECT_EQ(shown.front(), c.figure);
        EXPECT_EQ(measured.front().figure, c.figure);
        EXPECT_EQ(measured.front().repeats, choice.repeats);
        ASSERT_EQ(measured.front().spread.has_value(), c.spread.has_value());
        if (c.spread) {
            EXPECT_DOUBLE_EQ(*measured.front().spread, *c.spread);
        }
    }
}

TEST(BenchmarkRunnerTest, AShortLoopRepeatsUntilItsRepeatsHaveTakenTheWindowForItsPrecision)
{
    // Each call of the loop takes `loop` on a clock that moves only while a loop runs; the window
    // is kMeasureKernelFor (a quarter of a second) times the kernel's Precision factor, and each
    // pass takes its share of it and of the repeats asked for.
    struct Case {
        const char* name;
        const char* kernel;
        int precision;
        std::chrono::milliseconds loop;
        int minimum;                           // the choice's repeats
        std::chrono::milliseconds measureFor;  // the choice's window
        int passes;
        int stopAtRepeat;  // 0: no stop
        int repeats;       // timed repeats expected, over all the passes
        int warmUps;       // passes made, each with its warm-up
    };
    using std::chrono::milliseconds;
    // With a 250 ms window, a 10 ms loop needs 25 repeats in one pass. Over three passes each
    // share is about 83.3 ms, so 9 repeats each and 27 together. Precision 3 triples the integer
    // window, giving 250 ms and 25 repeats per pass, 75 in all; the SSE window grows fourfold to
    // about 333.3 ms per pass, 34 repeats each and 102 in all. A 100 ms loop passes its share
    // after one repeat, so the five asked for decide, shared as 2, 2 and 1.
    const std::vector<Case> cases = {
        {"one pass: a long loop's five repeats fill the window", "BenchIntAdd", 1, milliseconds(100), 5,
         kMeasureKernelFor, 1, 0, 5, 1},
        {"one pass: a short loop fills it, the warm-up not counted", "BenchIntAdd", 1, milliseconds(10), 5,
         kMeasureKernelFor, 1, 0, 25, 1},
        {"three passes share out the five repeats of a long loop", "BenchIntAdd", 1, milliseconds(100), 5,
         kMeasureKernelFor, 3, 0, 5, 3},
        {"each of three passes fills a third of the window", "BenchIntAdd", 1, milliseconds(10), 5, kMeasureKernelFor,
         3, 0, 27, 3},
        {"the window grows with the integer loop at Precision 3", "BenchIntAdd", 3, milliseconds(10), 5,
         kMeasureKernelFor, 3, 0, 75, 3},
        {"and fourfold with the SSE loop", "BenchSseAdd", 3, milliseconds(10), 5, kMeasureKernelFor, 3, 0, 102, 3},
        {"the memory loop does not grow, nor its window", "BenchMemRead", 3, milliseconds(10), 5, kMeasureKernelFor, 3,
         0, 27, 3},
        {"a loop that takes no time stops at the cap, shared out", "BenchIntAdd", 1, milliseconds(0), 5,
         kMeasureKernelFor, 3, 0, kMaxTimedRepeats, 3},
        {"more repeats asked for than fill the window", "BenchIntAdd", 1, milliseconds(100), 8, kMeasureKernelFor, 3, 0,
         8, 3},
        {"no window: exactly the repeats asked for", "BenchIntAdd", 1, milliseconds(10), 5, milliseconds(0), 3, 0, 5,
         3},
        {"no window and two repeats: no third pass", "BenchIntAdd", 1, milliseconds(10), 2, milliseconds(0), 3, 0, 2,
         2},
        {"no window and one repeat: one pass", "BenchIntAdd", 1, milliseconds(10), 1, milliseconds(0), 3, 0, 1, 1},
        {"a stop ends the window after the repeat under way, and the passes", "BenchIntAdd", 1, milliseconds(10), 5,
         kMeasureKernelFor, 3, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BenchKernel& kernel = *FindBenchKernel(c.kernel);
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        // Both hooks refer to this one variable. Only runKernel moves it, so rests and observer
        // calls cost no time and the number of repeats follows from the loop time exactly.
        std::chrono::steady_clock::time_point time;
        int calls = 0;
        BenchmarkRunner* self = nullptr;
        system.now = [&time] { return time; };
        system.runKernel = [&](const BenchKernel& run, int) {
            time += c.loop;
            // Kernels are told apart by address, which works because the runner passes references
            // into kBenchKernels. The other kernels of the set still advance the clock but are not
            // counted.
            if (&run != &kernel)
                return 0;  // the rest of its set
            // The warm-up is taken off the count, so in the first pass the comparison is with the
            // number of the timed repeat. With stopAtRepeat 3 the stop comes in call 4, and 0 is
            // kept for no stop, or it would match the warm-up.
            if (++calls - 1 == c.stopAtRepeat && c.stopAtRepeat > 0)
                self->RequestStop();
            return calls;  // the last repeat is the best
        };
        std::vector<RepeatedFigure> measured;
        BenchmarkObserver observer;
        observer.repeated = [&](const BenchKernel& run, const RepeatedFigure& figure) {
            if (&run == &kernel)
                measured.push_back(figure);
        };
        BenchmarkChoice choice;
        choice.sets[static_cast<int>(kernel.set)] = true;
        choice.precision = c.precision;
        // Set by hand instead of through Choice, because the window varies from row to row as
        // well.
        choice.repeats = c.minimum;
        choice.measureFor = c.measureFor;
        choice.passes = c.passes;
        BenchmarkRunner runner(system);
        self = &runner;

        runner.Run(choice, observer);
        // The kernel reports once per pass made, so this is the number of passes. With two repeats
        // and no window it is 2, as a third pass would have no repeat left to do.
        ASSERT_EQ(measured.size(), static_cast<std::size_t>(c.warmUps));
        EXPECT_EQ(calls, c.repeats + c.warmUps);
        // The count in a report runs on over the passes, so the last report holds the total of
        // timed repeats.
        EXPECT_EQ(measured.back().repeats, c.repeats);
        EXPECT_EQ(measured.back().figure, calls);  // the last call was a timed repeat
        const std::vector<std::string> entries = journal.Entries();
        // The first pass is not announced, so there is one such line fewer than there are passes.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& entry) { return entry.rfind("text Benchmark pass ", 0) == 0; }),
                  c.warmUps - 1);
    }
}

TEST(BenchmarkRunnerTest, LaterPassesMeasureEveryKernelAgainAndAFigureIsTheBestOfAllItsPasses)
{
    // The MMX set, five repeats shared out over three passes as 2, 2 and 1. The subtraction's
    // figures call by call, each pass's warm-up first: its best comes in the second pass.
    const std::vector<std::int32_t> subtraction = {9000, 10, 20, 9000, 50, 30, 9000, 40};
    const std::vector<const char*> kernels = {"BenchMmxAdd", "BenchMmxSub", "BenchMmxMul"};
    const auto passLine = [](int pass) {
        return "Benchmark pass " + std::to_string(pass) + " of 3: every kernel again, each keeping its best figure";
    };
    // Builds the journal for a whole run, or up to the pass in which the stop comes. Passing -1
    // matches no pass and gives the full three.
    const auto expectedJournal = [&](int stopInPass) {
        std::vector<std::string> expected = Opening();
        // The subtraction's best figure after each pass: 20 from 10 and 20, then 50 from 50 and
        // 30, and still 50 after the 40 of the third pass. A pass reports the best so far, not its
        // own best.
        const std::int32_t best[] = {20, 50, 50};
        for (int pass = 0; pass < 3; ++pass) {
            if (pass > 0) {
                // The text for the log comes first and the observer is told afterwards, both
                // before the first kernel of the new pass.
                expected.push_back("text " + passLine(pass + 1));
                expected.push_back("pass " + std::to_string(pass + 1) + " of 3");
            }
            for (const char* name : kernels) {
                const BenchKernel& kernel = *FindBenchKernel(name);
                const std::int32_t figure = kernel.controlId == 1039 ? best[pass] : FakeFigure(kernel);
                // A stop in the warm-up of a later pass differs from one in the first: the kernel
                // already has a figure, so no timed repeat is made for it. The remaining kernels
                // of the pass are skipped and the closing steps follow at once.
                if (pass == stopInPass) {
                    // The stop came during the first kernel's warm-up: no timed repeat, no new figure.
                    expected.insert(expected.end(), {"rest", "run BenchMmxAdd 1"});
                    const std::vector<std::string> closing =
                        Closing(priority::kThreadAboveNormal, priority::kHighClass);
                    expected.insert(expected.end(), closing.begin(), closing.end());
                    return expected;
                }
                const std::vector<std::string> steps = PassSteps(kernel, 1, pass == 2 ? 1 : 2, pass == 0, figure);
                expected.insert(expected.end(), steps.begin(), steps.end());
            }
        }
        const std::vector<std::string> closing = Closing(priority::kThreadAboveNormal, priority::kHighClass);
        expected.insert(expected.end(), closing.begin(), closing.end());
        return expected;
    };

    for (const int stopInPass : {-1, 1}) {
        SCOPED_TRACE(stopInPass < 0 ? "no stop" : "a stop in the second pass");
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        std::size_t subtractionCall = 0;
        int additionCalls = 0;
        BenchmarkRunner* self = nullptr;
        const auto run = system.runKernel;
        system.runKernel = [&](const BenchKernel& kernel, int precision) {
            const std::int32_t figure = run(kernel, precision);
            // The addition is called three times in the first pass, a warm-up and two timed
            // repeats, so its fourth call is the warm-up of the second pass.
            if (kernel.controlId == 1038 && ++additionCalls == 4 && stopInPass == 1)
                self->RequestStop();  // during the second pass's warm-up
            // The journal entry is already made by run above; for the subtraction the returned
            // figure is then swapped for the next one in the list.
            return kernel.controlId == 1039 ? subtraction.at(subtractionCall++) : figure;
        };
        std::vector<RepeatedFigure> subtractionMeasured;
        BenchmarkObserver observer = RecordingObserver(journal);
        observer.passStarting = [&journal](int pass, int passes) {
            journal.Add("pass " + std::to_string(pass) + " of " + std::to_string(passes));
        };
        observer.repeated = [&](const BenchKernel& kernel, const RepeatedFigure& figure) {
            if (kernel.controlId == 1039)
                subtractionMeasured.push_back(figure);
        };
        BenchmarkRunner runner(system);
        self = &runner;
        // The expected lists above are written for five repeats and three passes, so they have to
        // be worked out again if either constant changes.
        runner.Run(Choice({BenchSet::Mmx}, 1, kDefaultBenchRepeats, kBenchPasses), observer);

        EXPECT_EQ(journal.Entries(), expectedJournal(stopInPass));
        if (stopInPass < 0) {
            // Every timed repeat of every pass counts towards the spread, no warm-up does.
            ASSERT_EQ(subtractionMeasured.size(), 3u);
            // Five timed repeats over the three passes with a best of 50 and a worst of 10, so the
            // spread is 50 / 10 = 5.0. Taking the 9000 of a warm-up as best would give 900.
            EXPECT_EQ(subtractionMeasured.back().repeats, 5);
            EXPECT_EQ(subtractionMeasured.back().figure, 50);
            EXPECT_DOUBLE_EQ(*subtractionMeasured.back().spread, 5.0);
        } else {
            // The stop came before the subtraction's turn in the second pass, so its one report is
            // from the first pass, with the best of 10 and 20.
            ASSERT_EQ(subtractionMeasured.size(), 1u);
            EXPECT_EQ(subtractionMeasured.back().figure, 20);
        }
    }
}

TEST(BenchmarkRunnerTest, ABusyMachineIsSaidBeforeTheFirstKernelWithoutStoppingTheRun)
{
    struct Case {
        const char* name;
        std::size_t processors;  // 0: the processors cannot be read, counted as one
        MachineLoad load;
        bool busy;
    };
    // The load rows come in pairs around the limit, and they fit a limit half a program below the
    // number of processors: 1.5 on two is accepted and 1.51 is not, as 0.5 and 0.51 on one.
    // Unreadable processors count as one, so 0.6 is over 0.5. Stolen time is judged on its own,
    // with the limit between 3% and 4%. A missing reading is not taken as busy.
    const std::vector<Case> cases = {
        {"idle", 2, {0.0, 0.0}, false},
        {"one other program on two processors", 2, {1.5, 0.0}, false},
        {"more than the other processor can take", 2, {1.51, 0.0}, true},
        {"one processor, half a program", 1, {0.5, 0.0}, false},
        {"one processor, more", 1, {0.51, 0.0}, true},
        {"unreadable processors count as one", 0, {0.6, 0.0}, true},
        {"sixteen processors, fifteen programs", 16, {15.0, 0.0}, false},
        {"3% stolen", 4, {0.0, 0.03}, false},
        {"4% stolen", 4, {0.0, 0.04}, true},
        {"no readings", 2, {std::nullopt, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        JournalPriorities priorities(journal);
        BenchmarkSystem system = FakeSystem(journal, priorities);
        system.getProcessors = [&c](std::vector<unsigned>& processors) {
            // The list is emptied first and filled with 0 up to the count. For a count of 0 it
            // stays empty and the result is false, which makes the processors unreadable.
            processors.clear();
            for (unsigned p = 0; p < c.processors; ++p)
                processors.push_back(p);
            return c.processors > 0;
        };
        system.sampleLoad = [&c] { return c.load; };
        BenchmarkConditions heard;
        int figures = 0;
        BenchmarkObserver observer;
        observer.conditions = [&](const BenchmarkConditions& conditions) {
            heard = conditions;
            // A marker in the same journal, which gives the report a place among the system calls.
            journal.Add("conditions");
        };
        observer.figure = [&](const BenchKernel&, std::int32_t) { ++figures; };
        BenchmarkRunner(system).Run(Choice({BenchSet::Integer}), observer);

        EXPECT_EQ(heard.busyNote.empty(), !c.busy) << heard.busyNote;
        EXPECT_EQ(figures, 4);  // busy or not, the run goes on
        // One copy is kept because the iterators below are compared with its end and moved by one;
        // they would not belong to the vector of another Entries call.
        const std::vector<std::string> entries = journal.Entries();
        const auto conditions = std::find(entries.begin(), entries.end(), "conditions");
        ASSERT_NE(conditions, entries.end());
        // The report comes before the priorities are raised. The entry just before it is the busy
        // text, or on an idle machine the text about the processor.
        EXPECT_EQ(*(conditions + 1), "class 256");
        if (c.busy) {
            EXPECT_EQ(*(conditions - 1), "text " + heard.busyNote);
        } else {
            EXPECT_EQ((conditions - 1)->rfind("text Benchmark thread ", 0), 0u) << *(conditions - 1);
        }
    }
}

TEST(BenchmarkRunnerTest, ARestComesAfterEnoughRunningAndLastsAFifthOfIt)
{
    using std::chrono::milliseconds;
    struct Case {
        milliseconds running;
        milliseconds rest;
    };
    // Below 200 ms of running no rest is due: 199 gives 0 and 200 gives 40. From there on the rest
    // is a fifth of the running time, so 950 gives 190 and 5000 gives 1000.
    const Case cases[] = {
        {milliseconds(0), milliseconds(0)},       {milliseconds(199), milliseconds(0)},
        {milliseconds(200), milliseconds(40)},    {milliseconds(950), milliseconds(190)},
        {milliseconds(5000), milliseconds(1000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestAfterRunning(c.running), c.rest) << c.running.count() << " ms";
}

// The log lines as the log list receives them, number and text, typos included.
class RecordingList : public EventLogListener {
public:
    // Joins the number and the text with a space, so a logged id and its string are checked in one
    // comparison. Free text arrives with the number -1.
    void EventAdded(const TraceEvent& event, int) override
    {
        std::lock_guard lock(m_mutex);
        lines.push_back(std::to_string(event.GetNumber()) + " " + event.GetText());
    }
    std::mutex m_mutex;
    std::vector<std::string> lines;
};

TEST(BenchmarkRunnerTest, LogsItsStepsAsCommentsWithTheirStringsAfterNamingTheProcessorAndABusyMachine)
{
    Journal journal;
    JournalPriorities priorities(journal);
    BenchmarkSystem system = FakeSystem(journal, priorities);
    // The two hooks are copied out of a default-made system, so these steps reach the real log
    // while priorities, processors and kernels stay faked.
    system.log = BenchmarkSystem().log;  // the process's log
    system.logText = BenchmarkSystem().logText;
    system.sampleLoad = [] { return MachineLoad{7.5, 0.0}; };

    RecordingList list;
    EventLog::Instance().Attach(&list);
    list.lines.clear();  // whatever the log kept before
    // The empty observer has no callbacks set, so this run also shows that the runner manages
    // without them.
    BenchmarkRunner(system).Run(Choice({BenchSet::Sse}), {});
    // The log holds a pointer to list, which is a local variable, so it must be detached before
    // the test ends.
    EventLog::Instance().Detach();

    // The three processors are those of kStartProcessors, and the load of 7.5 is written with two
    // decimals. Both free texts come before the first raise, and the texts must match the
    // program's strings letter for letter.
    const std::vector<std::string> expected = {
        "-1 Benchmark thread held on processor 3",
        "-1 The machine is busy (load average 7.50 on 3 processors): figures may be low and vary",
        "6020 Set process priority to Real-time..",
        "6021 Set thread priority to Real-time..",
        "6033 Benchmarking  SSE -> Addition",
        "6034 Benchmarking  SSE -> Subtraction",
        "6035 Benchmarking  SSE -> Multiplication",
        "6036 Benchmarking  SEE -> Division",
        "6046 Changing back thread priority to its normal state",
        "6045 Chagning back process priority to its normal state",
    };
    EXPECT_EQ(list.lines, expected);
}

// "Set process priority to Real-time.." is written only when it is true; a refusal says what the
// run goes on with.
TEST(BenchmarkRunnerTest, ARefusedRaiseIsLoggedAsWhatStays)
{
    Journal journal;
    // The last argument makes the fake refuse every change.
    JournalPriorities priorities(journal, priority::kNormalClass, priority::kThreadBelowNormal, false);
    BenchmarkRunner(FakeSystem(journal, priorities)).Run(Choice({}), {});
    // In place of log 6020 and 6021 come texts that name the priority the run keeps. The closing
    // steps are the same as after a granted raise: both log lines are written and the starting
    // values, thread -1 and class 32, are set again. The processors were pinned and are restored,
    // as the refusal concerns priorities alone.
    const std::vector<std::string> expected = {
        "processors 3",     "text Benchmark thread held on processor 3",
        "class 256",        "text Process priority stays Normal: the system refused Real-time",
        "thread 15",        "text Thread priority stays Below normal: the system refused Time-critical",
        "log 6046",         "thread -1",
        "log 6045",         "class 32",
        "processors 0,2,3",
    };
    EXPECT_EQ(journal.Entries(), expected);
}

TEST(BenchmarkRunnerTest, TheRealPrioritiesAndProcessorsAreSetForTheRunAndRestoredAfterIt)
{
    // On a thread of its own, so the test's main thread keeps its priority and processors whatever
    // happens.
    std::thread([] {
        // Starting from a priority other than normal makes a restore to a fixed normal value
        // visible. A failed ASSERT in here leaves the lambda only, so the thread is still joined.
        ASSERT_TRUE(priority::SetCurrentThreadPriority(priority::kThreadBelowNormal));
        const int savedClass = priority::GetProcessPriorityClass();
        const int savedThread = priority::GetCurrentThreadPriority();
        std::vector<unsigned> savedProcessors;
        ASSERT_TRUE(affinity::CurrentThreadProcessors(savedProcessors));
        ASSERT_FALSE(savedProcessors.empty());

        BenchmarkSystem system;  // real priorities and processors
        std::vector<std::pair<int, int>> during;
        std::vector<std::vector<unsigned>> processorsDuring;
        // Looks at the real state from inside the loop, which is the one moment when the raised
        // priorities and the pin are in force. The list for a call is added first and then filled
        // in place.
        system.runKernel = [&](const BenchKernel&, int) {
            during.emplace_back(priority::GetProcessPriorityClass(), priority::GetCurrentThreadPriority());
            processorsDuring.emplace_back();
            affinity::CurrentThreadProcessors(processorsDuring.back());
            return 1;
        };
        // The hooks that would cost time or write to the real log are replaced, and SlowClock
        // limits the loops to the repeats asked for. Priorities and processors keep their real
        // hooks.
        system.rest = [] {};
        system.sampleLoad = [] { return MachineLoad{}; };
        system.log = [](int) {};
        system.logText = [](const std::string&) {};
        system.now = SlowClock();
        // No report can be -2, so the value shows whether the observer was called.
        int reported = -2;
        BenchmarkObserver observer;
        observer.conditions = [&](const BenchmarkConditions& conditions) { reported = conditions.processor; };
        BenchmarkRunner(system).Run(Choice({BenchSet::Memory}, 1, 2), observer);

        EXPECT_EQ(priority::GetProcessPriorityClass(), savedClass);
        EXPECT_EQ(priority::GetCurrentThreadPriority(), savedThread);
        std::vector<unsigned> processorsAfter;
        ASSERT_TRUE(affinity::CurrentThreadProcessors(processorsAfter));
        EXPECT_EQ(processorsAfter, savedProcessors);
        EXPECT_EQ(reported, static_cast<int>(savedProcessors.back()));
        // Every loop, warm-ups included, ran held on the last processor the thread could use.
        ASSERT_EQ(processorsDuring.size(), 4u * 3);
        for (const std::vector<unsigned>& processors : processorsDuring)
            EXPECT_EQ(processors, std::vector<unsigned>{savedProcessors.back()});
        ASSERT_EQ(during.size(), 4u * 3);
        // An ordinary user is refused the raise, silently; the run goes on all the same.
        for (const auto& [cls, thread] : during) {
            EXPECT_TRUE(cls == priority::kRealtimeClass || cls == savedClass) << cls;
            EXPECT_TRUE(thread == priority::kThreadTimeCritical || thread == savedThread) << thread;
        }
        priority::SetCurrentThreadPriority(priority::kThreadNormal);
    }).join();
}

// Begin claims a state shared by the whole process and answers false while it is held; the refused
// second claim needs no End of its own, as one End frees it. The last End leaves the state free
// for later tests, which the first check here relies on as well.
TEST(BenchmarkActivityTest, OnlyOneBenchmarkAtATime)
{
    ASSERT_FALSE(BenchmarkRunning());
    EXPECT_TRUE(BeginBenchmark());
    EXPECT_TRUE(BenchmarkRunning());
    EXPECT_FALSE(BeginBenchmark());
    EndBenchmark();
    EXPECT_FALSE(BenchmarkRunning());
    EXPECT_TRUE(BeginBenchmark());
    EndBenchmark();
}

}  // namespace
}  // namespace stovix
