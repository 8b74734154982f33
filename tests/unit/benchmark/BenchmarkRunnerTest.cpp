#include "core/benchmark/BenchmarkActivity.h"
#include "core/benchmark/BenchmarkRunner.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "platform/Priority.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stovix {
namespace {

// Everything a run does to the system and to its observer, in order.
class Journal {
public:
    void Add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<std::string> Entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// A system whose kernels return their row number times `scale` and whose priorities start at
// the given class and thread priority.
BenchmarkSystem FakeSystem(Journal& journal, int startClass = priority::kHighClass,
                           int startThread = priority::kThreadAboveNormal)
{
    BenchmarkSystem system;
    system.runKernel = [&journal](const BenchKernel& kernel, int precision) {
        journal.Add(std::string("run ") + kernel.name + " " + std::to_string(precision));
        return static_cast<std::int32_t>(&kernel - kBenchKernels.data()) - 3;
    };
    system.rest = [&journal] { journal.Add("rest"); };
    system.getPriorityClass = [startClass] { return startClass; };
    system.getThreadPriority = [startThread] { return startThread; };
    system.setPriorityClass = [&journal](int value) {
        journal.Add("class " + std::to_string(value));
        return false;  // a refusal changes nothing in the run
    };
    system.setThreadPriority = [&journal](int value) {
        journal.Add("thread " + std::to_string(value));
        return false;
    };
    system.log = [&journal](int id) { journal.Add("log " + std::to_string(id)); };
    return system;
}

BenchmarkObserver RecordingObserver(Journal& journal)
{
    BenchmarkObserver observer;
    observer.kernelStarting = [&journal](const BenchKernel& kernel) {
        journal.Add(std::string("... ") + std::to_string(kernel.controlId));
    };
    observer.figure = [&journal](const BenchKernel& kernel, std::int32_t figure) {
        journal.Add(std::to_string(kernel.controlId) + " = " + std::to_string(figure));
    };
    return observer;
}

BenchmarkChoice Choice(std::initializer_list<BenchSet> sets, int precision = 1)
{
    BenchmarkChoice choice;
    choice.precision = precision;
    for (BenchSet set : sets)
        choice.sets[static_cast<int>(set)] = true;
    return choice;
}

std::vector<std::string> Opening()
{
    return {"class 256", "log 6020", "thread 15", "log 6021"};
}

std::vector<std::string> Closing(int savedThread, int savedClass)
{
    return {"log 6046", "thread " + std::to_string(savedThread), "log 6045",
            "class " + std::to_string(savedClass)};
}

std::vector<std::string> KernelSteps(const BenchKernel& kernel, int precision)
{
    const int row = static_cast<int>(&kernel - kBenchKernels.data());
    const std::string field = std::to_string(kernel.controlId);
    return {"log " + std::to_string(kernel.stringId), "... " + field, "rest",
            std::string("run ") + kernel.name + " " + std::to_string(precision),
            field + " = " + std::to_string(row - 3)};
}

TEST(BenchmarkRunnerTest, RunsTheChosenSetsInTheFixedOrderBetweenRaisingAndRestoringPriorities)
{
    struct Case {
        const char* name;
        BenchmarkChoice choice;
        std::vector<const char*> kernels;
    };
    const std::vector<Case> cases = {
        {"all",
         Choice({BenchSet::Integer, BenchSet::FloatingPoint, BenchSet::Mmx, BenchSet::Sse,
                 BenchSet::ThreeDNow, BenchSet::Memory}, 2),
         {"BenchIntAdd", "BenchIntSub", "BenchIntMul", "BenchIntDiv", "BenchFpAdd", "BenchFpSub",
          "BenchFpMul", "BenchFpDiv", "BenchMmxAdd", "BenchMmxSub", "BenchMmxMul", "BenchSseAdd",
          "BenchSseSub", "BenchSseMul", "BenchSseDiv", "Bench3DNowAdd", "Bench3DNowSub",
          "Bench3DNowMul", "Bench3DNowDiv", "BenchMemRead", "BenchMemWrite", "BenchMemCopy",
          "BenchMemMove"}},
        {"memory and SSE chosen in the other order run in set order",
         Choice({BenchSet::Memory, BenchSet::Sse}, 3),
         {"BenchSseAdd", "BenchSseSub", "BenchSseMul", "BenchSseDiv", "BenchMemRead",
          "BenchMemWrite", "BenchMemCopy", "BenchMemMove"}},
        {"MMX only, an out-of-range precision passed on as stored", Choice({BenchSet::Mmx}, 7),
         {"BenchMmxAdd", "BenchMmxSub", "BenchMmxMul"}},
        {"nothing", Choice({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        BenchmarkRunner runner(FakeSystem(journal));
        runner.Run(c.choice, RecordingObserver(journal));

        std::vector<std::string> expected = Opening();
        for (const char* name : c.kernels) {
            const std::vector<std::string> steps = KernelSteps(*FindBenchKernel(name), c.choice.precision);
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
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", flag " << c.flag);
        settings.IntBench = settings.FPBench = settings.MemBench = c.setting;
        settings.MMXBench = settings.SSEBench = settings.ThreeDNowBench = c.setting;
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
    cpu = {};
    cpu.sseUsable = true;
    const BenchmarkChoice sseOnly = ChooseBenchmarks(settings, cpu);
    EXPECT_FALSE(sseOnly.Runs(BenchSet::Mmx));
    EXPECT_TRUE(sseOnly.Runs(BenchSet::Sse));
    EXPECT_FALSE(sseOnly.Runs(BenchSet::ThreeDNow));
}

TEST(BenchmarkRunnerTest, AStopLetsTheKernelUnderWayFinishAndStillRestoresThePriorities)
{
    Journal journal;
    BenchmarkSystem system = FakeSystem(journal, priority::kNormalClass, priority::kThreadNormal);
    BenchmarkRunner* self = nullptr;
    const auto run = system.runKernel;
    system.runKernel = [&](const BenchKernel& kernel, int precision) {
        if (kernel.controlId == 1027)
            self->RequestStop();  // as the closing window does, from its own thread
        return run(kernel, precision);
    };
    BenchmarkRunner runner(system);
    self = &runner;
    runner.Run(Choice({BenchSet::Integer, BenchSet::Memory}), RecordingObserver(journal));

    std::vector<std::string> expected = Opening();
    for (const char* name : {"BenchIntAdd", "BenchIntSub"}) {
        const std::vector<std::string> steps = KernelSteps(*FindBenchKernel(name), 1);
        expected.insert(expected.end(), steps.begin(), steps.end());
    }
    const std::vector<std::string> closing = Closing(priority::kThreadNormal, priority::kNormalClass);
    expected.insert(expected.end(), closing.begin(), closing.end());
    EXPECT_EQ(journal.Entries(), expected);
    EXPECT_TRUE(runner.StopRequested());
}

// The log lines as the log list receives them, number and text, typos included.
class RecordingList : public EventLogListener {
public:
    void EventAdded(const TraceEvent& event, int) override
    {
        std::lock_guard lock(m_mutex);
        lines.push_back(std::to_string(event.GetNumber()) + " " + event.GetText());
    }
    std::mutex m_mutex;
    std::vector<std::string> lines;
};

TEST(BenchmarkRunnerTest, LogsItsStepsAsCommentsWithTheirStrings)
{
    Journal journal;
    BenchmarkSystem system = FakeSystem(journal);
    system.log = BenchmarkSystem().log;  // the process's log

    RecordingList list;
    EventLog::Instance().Attach(&list);
    list.lines.clear();  // whatever the log kept before
    BenchmarkRunner(system).Run(Choice({BenchSet::Sse}), {});
    EventLog::Instance().Detach();

    const std::vector<std::string> expected = {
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

TEST(BenchmarkRunnerTest, TheRealPrioritiesAreRaisedForTheRunAndRestoredAfterIt)
{
    // On a thread of its own, so the test's main thread keeps its priority whatever happens.
    std::thread([] {
        ASSERT_TRUE(priority::SetCurrentThreadPriority(priority::kThreadBelowNormal));
        const int savedClass = priority::GetProcessPriorityClass();
        const int savedThread = priority::GetCurrentThreadPriority();

        BenchmarkSystem system;  // real priorities
        std::vector<std::pair<int, int>> during;
        system.runKernel = [&](const BenchKernel&, int) {
            during.emplace_back(priority::GetProcessPriorityClass(), priority::GetCurrentThreadPriority());
            return 1;
        };
        system.rest = [] {};
        system.log = [](int) {};
        BenchmarkRunner(system).Run(Choice({BenchSet::Memory}), {});

        EXPECT_EQ(priority::GetProcessPriorityClass(), savedClass);
        EXPECT_EQ(priority::GetCurrentThreadPriority(), savedThread);
        ASSERT_EQ(during.size(), 4u);
        // An ordinary user is refused the raise, silently; the run goes on all the same.
        for (const auto& [cls, thread] : during) {
            EXPECT_TRUE(cls == priority::kRealtimeClass || cls == savedClass) << cls;
            EXPECT_TRUE(thread == priority::kThreadTimeCritical || thread == savedThread) << thread;
        }
        priority::SetCurrentThreadPriority(priority::kThreadNormal);
    }).join();
}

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
