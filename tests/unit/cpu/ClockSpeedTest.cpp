#include "CpuTestSupport.h"
#include "core/cpu/ClockSpeed.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"
#include "support/Rendezvous.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stovix {
namespace {

std::string TwoDecimals(float mhz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(mhz));
    return text;
}

// A machine whose counters the test controls. Every performance-counter read advances the
// counter by `step` counts (or by stepAt[read] for that read), so each wait of a pass takes
// one read and a pass spans exactly `step` counts. The time-stamp counter advances by
// cycles[pass] between the two reads of each pass. Priority calls are recorded, not made.
struct FakeMachine : PriorityControl {
    std::int64_t frequency = 10'000'000;
    bool hasCounter = true;
    std::int64_t counter = 0;
    std::int64_t step = 1000;
    std::map<std::size_t, std::int64_t> stepAt;
    std::uint64_t timeStamp = 0;
    std::vector<std::uint32_t> cycles;

    int priorityClass = priority::kHighClass;
    int threadPriority = priority::kThreadBelowNormal;
    std::vector<std::string> calls;
    int classAtFirstRead = 0;

    std::size_t counterReads = 0;
    std::size_t timeStampReads = 0;
    std::size_t Passes() const { return timeStampReads / 2; }

    // A pass of `mhz` on a 10 MHz counter measures 100 microseconds.
    static std::vector<std::uint32_t> CyclesFor(const std::vector<std::uint32_t>& mhz)
    {
        std::vector<std::uint32_t> result;
        for (const std::uint32_t m : mhz)
            result.push_back(m * 100u);
        return result;
    }

    ClockSources Sources()
    {
        return ClockSources{
            .queryFrequency =
                [this](std::int64_t& f) {
                    f = frequency;
                    return hasCounter;
                },
            .readCounter =
                [this] {
                    if (counterReads == 0)
                        classAtFirstRead = priorityClass;
                    const auto found = stepAt.find(counterReads++);
                    counter += found == stepAt.end() ? step : found->second;
                    return counter;
                },
            .readTimeStamp =
                [this] {
                    const std::size_t pass = timeStampReads / 2;
                    if (timeStampReads++ % 2 == 1)
                        timeStamp += pass < cycles.size() ? cycles[pass] : 0u;
                    return timeStamp;
                },
            .priorities = this,
        };
    }

    int GetProcessPriorityClass() override { return priorityClass; }
    bool SetProcessPriorityClass(int value) override
    {
        calls.push_back("class " + std::to_string(value));
        priorityClass = value;
        return true;
    }
    int GetCurrentThreadPriority() override { return threadPriority; }
    bool SetCurrentThreadPriority(int value) override
    {
        calls.push_back("thread " + std::to_string(value));
        threadPriority = value;
        return true;
    }
};

struct EstimateCase {
    const char* name;
    std::vector<std::uint32_t> cycles;
    std::size_t passes;
    const char* mhz;
};

class ClockEstimateTest : public testing::TestWithParam<EstimateCase> {};

TEST_P(ClockEstimateTest, StopsWhenThreeAgreeAndRoundsTheSum)
{
    for (const bool nearWrap : {false, true}) {
        FakeMachine machine;
        machine.cycles = GetParam().cycles;
        if (nearWrap) {
            // Both counters pass the 32-bit boundary during the estimate.
            machine.counter = 0xFFFFF000;
            machine.timeStamp = 0xFFFF0000;
        }
        const float mhz = EstimateClockSpeed(machine.Sources());
        EXPECT_EQ(TwoDecimals(mhz), GetParam().mhz) << (nearWrap ? "near wrap" : "");
        EXPECT_EQ(machine.Passes(), GetParam().passes) << (nearWrap ? "near wrap" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockEstimateTest,
    testing::Values(
        // Sum 2999 leaves a remainder of 2, which rounds up to 3000.
        EstimateCase{"RemainderTwoRoundsUp", FakeMachine::CyclesFor({1000, 1000, 999}), 3, "1000.00"},
        EstimateCase{"RemainderOneStays", FakeMachine::CyclesFor({999, 999, 1000}), 3, "999.33"},
        // A pass's own remainder above half a microsecond's cycles rounds that pass up.
        EstimateCase{"PassRoundsUpAboveHalf", {100050, 100050, 100051}, 3, "1000.33"},
        EstimateCase{"WithinOneOfTheMean", FakeMachine::CyclesFor({1000, 1001, 1002}), 3, "1001.00"},
        EstimateCase{"AnOutlierKeepsItGoing", FakeMachine::CyclesFor({900, 1000, 1000, 1000}), 4, "1000.00"},
        // 1002 is 4/3 MHz above the mean of 1000, 1000, 1002: not in agreement.
        EstimateCase{"JustOutsideAgreement", FakeMachine::CyclesFor({1000, 1000, 1002, 1000, 1000, 1000}), 6,
                     "1000.00"}),
    [](const testing::TestParamInfo<EstimateCase>& info) { return std::string(info.param.name); });

TEST(ClockEstimate, TwentyPassesAtMostThenTheLastThreeCount)
{
    std::vector<std::uint32_t> mhz;
    for (std::uint32_t m = 100; m <= 2500; m += 100)
        mhz.push_back(m);
    FakeMachine machine;
    machine.cycles = FakeMachine::CyclesFor(mhz);
    EXPECT_EQ(TwoDecimals(EstimateClockSpeed(machine.Sources())), "1900.00");  // 1800, 1900, 2000
    EXPECT_EQ(machine.Passes(), 20u);
}

TEST(ClockEstimate, WaitsForAFreshCountAndTimesAThousand)
{
    // A counter that ticks once per read: 50 reads for a fresh count, 1000 for the pass.
    FakeMachine machine;
    machine.step = 1;
    machine.cycles = FakeMachine::CyclesFor({2000, 2000, 2000});
    EXPECT_EQ(TwoDecimals(EstimateClockSpeed(machine.Sources())), "2000.00");
    EXPECT_EQ(machine.counterReads, 3u * (1 + 50 + 1000));
}

TEST(ClockEstimate, RaisesPrioritiesAndRestoresThem)
{
    FakeMachine machine;
    machine.cycles = FakeMachine::CyclesFor({1000, 1000, 1000});
    EstimateClockSpeed(machine.Sources());
    EXPECT_EQ(machine.classAtFirstRead, priority::kRealtimeClass);
    const std::vector<std::string> expected = {"class 256", "thread 15", "class 128", "thread -1"};
    EXPECT_EQ(machine.calls, expected);
}

TEST(ClockEstimate, ZeroMicrosecondPassEndsItWithPrioritiesRestored)
{
    // The second pass is held up for 42950 counts: times 100000 that wraps 32 bits to 32704,
    // which is 0 microseconds.
    const auto heldUp = [] {
        FakeMachine machine;
        machine.cycles = FakeMachine::CyclesFor({1000, 1000, 1000});
        machine.stepAt[5] = 42950;
        return machine;
    };
    FakeMachine machine = heldUp();
    EXPECT_THROW(EstimateClockSpeed(machine.Sources()), std::domain_error);
    EXPECT_EQ(machine.Passes(), 2u);
    const std::vector<std::string> expected = {"class 256", "thread 15", "class 128", "thread -1"};
    EXPECT_EQ(machine.calls, expected);

    // The caller's default survives, as in the processor probe.
    FakeMachine again = heldUp();
    float clock = 100.0f;
    try {
        clock = EstimateClockSpeed(again.Sources());
    } catch (const std::exception&) {
    }
    EXPECT_EQ(clock, 100.0f);
}

TEST(ClockEstimate, AProcessorFaultWhileMeasuringEndsItWithPrioritiesRestored)
{
    FakeMachine machine;
    machine.cycles = FakeMachine::CyclesFor({1000, 1000, 1000});
    ClockSources faulting = machine.Sources();
    faulting.readTimeStamp = []() -> std::uint64_t {
        test::IllegalInstruction();
        return 0;
    };
    EXPECT_THROW(EstimateClockSpeed(faulting), std::runtime_error);
    const std::vector<std::string> expected = {"class 256", "thread 15", "class 128", "thread -1"};
    EXPECT_EQ(machine.calls, expected);

    // Nothing of that raise is left behind: the next estimate raises and restores the class again.
    machine.calls.clear();
    EXPECT_EQ(TwoDecimals(EstimateClockSpeed(machine.Sources())), "1000.00");
    EXPECT_EQ(machine.calls, expected);
}

// Priorities that estimates on several threads share: one class, a priority per thread.
struct SharedPriorities : PriorityControl {
    std::mutex lock;
    int priorityClass = priority::kHighClass;
    std::vector<int> classesSet;
    std::map<std::thread::id, int> threadPriority;

    int GetProcessPriorityClass() override
    {
        const std::lock_guard<std::mutex> hold(lock);
        return priorityClass;
    }
    bool SetProcessPriorityClass(int value) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        classesSet.push_back(value);
        priorityClass = value;
        return true;
    }
    int GetCurrentThreadPriority() override
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto found = threadPriority.find(std::this_thread::get_id());
        return found == threadPriority.end() ? priority::kThreadNormal : found->second;
    }
    bool SetCurrentThreadPriority(int value) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        threadPriority[std::this_thread::get_id()] = value;
        return true;
    }
};

TEST(ClockEstimate, EstimatesSideBySideShareOneRaiseOfTheClass)
{
    // Each estimate raising and restoring the class itself would end with the class at real time:
    // the second saves the first's raise and puts it back last.
    SharedPriorities priorities;
    test::Rendezvous bothMeasuring(2);
    struct Seen {
        int classWhileMeasuring = 0;
        bool metTheOther = false;
        std::string mhz;
    };
    const auto estimate = [&](Seen& seen) {
        FakeMachine machine;
        machine.cycles = FakeMachine::CyclesFor({1000, 1000, 1000});
        ClockSources sources = machine.Sources();
        sources.priorities = &priorities;
        const auto readCounter = sources.readCounter;
        sources.readCounter = [&, readCounter] {
            if (machine.counterReads == 0) {
                seen.classWhileMeasuring = priorities.GetProcessPriorityClass();
                seen.metTheOther = bothMeasuring.ArriveAndWait();
            }
            return readCounter();
        };
        seen.mhz = TwoDecimals(EstimateClockSpeed(sources));
    };
    Seen first;
    Seen second;
    std::thread one(estimate, std::ref(first));
    std::thread other(estimate, std::ref(second));
    one.join();
    other.join();

    for (const Seen* seen : {&first, &second}) {
        EXPECT_TRUE(seen->metTheOther);
        EXPECT_EQ(seen->classWhileMeasuring, priority::kRealtimeClass);
        EXPECT_EQ(seen->mhz, "1000.00");
    }
    EXPECT_EQ(priorities.classesSet, (std::vector<int>{priority::kRealtimeClass, priority::kHighClass}));
    EXPECT_EQ(priorities.priorityClass, priority::kHighClass);
    for (const auto& [thread, value] : priorities.threadPriority)
        EXPECT_EQ(value, priority::kThreadNormal);
}

TEST(ClockEstimate, NoCounterGivesZeroAndLeavesPrioritiesAlone)
{
    FakeMachine machine;
    machine.hasCounter = false;
    EXPECT_EQ(EstimateClockSpeed(machine.Sources()), 0.0f);
    EXPECT_TRUE(machine.calls.empty());
    EXPECT_EQ(machine.counterReads, 0u);
}

TEST(ClockEstimate, OnThisMachine)
{
    const int savedClass = priority::GetProcessPriorityClass();
    const int savedThread = priority::GetCurrentThreadPriority();
    try {
        const float mhz = EstimateClockSpeed();
        EXPECT_GT(mhz, 0.0f);
        const std::string text = TwoDecimals(mhz);
        EXPECT_TRUE(text.ends_with(".00") || text.ends_with(".33")) << text;
    } catch (const std::domain_error&) {
        // A pass held up for over 4 ms (an ordinary user gets no real-time priority).
    }
    EXPECT_EQ(priority::GetProcessPriorityClass(), savedClass);
    EXPECT_EQ(priority::GetCurrentThreadPriority(), savedThread);
}

TEST(ClockFromOneSecondCycles, WholeMegahertzTruncated)
{
    EXPECT_EQ(ClockFromOneSecondCycles(2'600'123'456u), 2600u);
    EXPECT_EQ(ClockFromOneSecondCycles(2'599'999'999u), 2599u);
    EXPECT_EQ(ClockFromOneSecondCycles(999'999u), 0u);
}

}  // namespace
}  // namespace stovix
