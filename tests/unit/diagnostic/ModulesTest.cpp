/*
 * Runs the module entry functions from the slot table against recorded bars, a recorded log and
 * injected faults, then compares exit code, flags, bar calls and log lines with what is expected
 * of that slot. A module steps its bar at the start of a pass and keeps passing until Stop is set,
 * so a test must arrange an end: a fault the module finds, a stop at a chosen step, or a stop from
 * another thread. The run state carries that Stop and the flags of each slot, which is how one
 * module's error ends the others.
 */
#include "ModuleRecorders.h"

#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/ShuffleGenerator.h"
#include "core/log/EventLog.h"
#include "core/strings/StringTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stovix {
namespace {

using test::RecordingList;
using test::RecordingProgress;
using Line = RecordingList::Line;
using BarCall = RecordingProgress::Call;

// One module thread's world: its own run state, bars, log and faults.
class ModuleRunTest : public testing::Test {
protected:
    // The log reports to the list only while attached, so this has to happen before a module runs.
    void SetUp() override { log.Attach(&list); }
    // The list is declared after the log and so destroyed before it; detaching here keeps the log
    // from holding on to a dead listener.
    void TearDown() override { log.Detach(); }

    // Calls the entry on the current thread and returns its exit code. It comes back only when the
    // module ends, so a test arranges the stop or fault beforehand or calls this from a worker
    // thread.
    std::uint32_t Run(int slot) { return kModuleSlots[slot].entry(context); }

    // Builds the expected log from the slot's own row: the start string, then the end string if
    // the module is meant to log one. The string's id doubles as the event number.
    std::vector<Line> StartAndEnd(int slot, bool end) const
    {
        const ModuleSlot& row = kModuleSlots[slot];
        std::vector<Line> lines = {{row.startString, LoadString(row.startString)}};
        if (end)
            lines.push_back({row.endString, LoadString(row.endString)});
        return lines;
    }

    // Looks at every slot, so a module that sets a neighbour's flag fails as surely as one that
    // misses its own.
    void ExpectOnlyFlags(int slot, bool error, bool exception) const
    {
        for (int other = 0; other < kModuleSlotCount; ++other) {
            EXPECT_EQ(state.ModuleError[other].load(), other == slot && error) << "slot " << other;
            EXPECT_EQ(state.ModuleException[other].load(), other == slot && exception) << "slot " << other;
        }
    }

    // Order matters here: progress keeps a reference to state, and context is built from state,
    // progress, log and faults, so it comes last.
    RunState state;
    EventLog log;
    RecordingList list;
    RecordingProgress progress{state};
    ModuleFaults faults;  // none unless a test sets some
    ModuleContext context{state, progress, log, &faults};
};

// --- A wrong result or a caught exception ends each module as its row says. --------------------

struct InjectedCase {
    const char* name;
    int slot;
    // Which of the module's checks gets the wrong result; 0 in the rows that raise something
    // instead.
    int wrongAt;
    InjectedRaise raise;
    bool exception;  // ModuleException expected
    std::uint32_t exitCode;
    bool barAndEnd;  // bar back to 0 and end string logged
};

// GoogleTest finds this by its name and argument types and shows the case name instead of raw
// bytes when a test fails.
void PrintTo(const InjectedCase& c, std::ostream* out)
{
    *out << c.name;
}

class InjectedFaultTest : public ModuleRunTest, public testing::WithParamInterface<InjectedCase> {};

// No stop is arranged here: the module has to find the fault, set Stop itself and leave in its
// first pass.
TEST_P(InjectedFaultTest, SetsTheFlagsExitCodeBarAndLogOfTheSlot)
{
    const InjectedCase& c = GetParam();
    faults.wrongResultAt[c.slot] = c.wrongAt;
    faults.raise[c.slot] = c.raise;
    faults.memorySweeps = 1;
    faults.quickSortElements = 10000;

    EXPECT_EQ(Run(c.slot), c.exitCode);

    EXPECT_TRUE(state.Stop);
    // The error flag is expected in every row; the exception flag is added only where something
    // was raised.
    ExpectOnlyFlags(c.slot, true, c.exception);
    // Found in the first pass.
    std::vector<BarCall> bar = {{c.slot, true, 0}};
    // For slot 0 the expected calls are a step and then SetPos 0; for slot 2 the step alone, since
    // that module leaves its bar where it was.
    if (c.barAndEnd)
        bar.push_back({c.slot, false, 0});
    EXPECT_EQ(progress.Calls(), bar);
    EXPECT_EQ(list.Lines(), StartAndEnd(c.slot, c.barAndEnd));
}

constexpr auto kNone = InjectedRaise::None;
constexpr auto kException = InjectedRaise::Exception;
constexpr auto kFault = InjectedRaise::ProcessorFault;

// Two patterns show in the rows. Slots 0, 1 and 9 return 0, reset the bar and log the end string
// even after a fault. Slots 2, 3 and 7 skip both and return 1 for a wrong result; where slots 2
// and 7 have something raised, they return 2.
INSTANTIATE_TEST_SUITE_P(Modules, InjectedFaultTest,
                         testing::Values(InjectedCase{"ComplexMatrixInsertionSort", 0, 1, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixHeapSort", 0, 2, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixShellSort", 0, 3, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixMergeSort", 0, 4, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixMedianQuickSort", 0, 5, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixIndirectSort", 0, 6, kNone, false, 0, true},
                                         InjectedCase{"ComplexMatrixIndexOutOfBounds", 0, 0, kException, true, 0, true},
                                         InjectedCase{"ComplexMatrixProcessorFault", 0, 0, kFault, true, 0, true},
                                         InjectedCase{"CalculatingPiSums", 1, 1, kNone, false, 0, true},
                                         InjectedCase{"QuickSortArrays", 2, 1, kNone, false, 1, false},
                                         InjectedCase{"QuickSortException", 2, 0, kException, true, 2, false},
                                         InjectedCase{"QuickSortProcessorFault", 2, 0, kFault, true, 2, false},
                                         InjectedCase{"PrimeTestSums", 3, 1, kNone, false, 1, false},
                                         InjectedCase{"MemoryFirstComparison", 7, 1, kNone, false, 1, false},
                                         InjectedCase{"MemorySecondComparison", 7, 2, kNone, false, 1, false},
                                         InjectedCase{"MemoryAllocationFailure", 7, 0, kException, true, 2, false},
                                         InjectedCase{"MemoryProcessorFault", 7, 0, kFault, true, 2, false},
                                         InjectedCase{"MmxMoveTest1", 9, 1, kNone, false, 0, true},
                                         InjectedCase{"MmxMoveTest2", 9, 2, kNone, false, 0, true},
                                         InjectedCase{"MmxArithmetic", 9, 3, kNone, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Stopping. --------------------------------------------------------------------------------

class StopTest : public ModuleRunTest, public testing::WithParamInterface<int> {};

// With Stop already set, the module still logs both strings and resets its bar, but the pass loop
// is never entered, so no step is recorded.
TEST_P(StopTest, StopBeforeTheFirstPassEndsNormallyWithoutAStep)
{
    const int slot = GetParam();
    state.Stop = true;
    EXPECT_EQ(Run(slot), 0u);
    ExpectOnlyFlags(slot, false, false);
    EXPECT_EQ(progress.Calls(), (std::vector<BarCall>{{slot, false, 0}}));
    EXPECT_EQ(list.Lines(), StartAndEnd(slot, true));
}

TEST_P(StopTest, PassStartedUnderStopGivesNoVerdict)
{
    // Stop arrives with the first step; the pass's first check would see a difference if it ran.
    const int slot = GetParam();
    // Slot 9 uses 3, its arithmetic case in the table above, rather than one of its two move
    // tests.
    faults.wrongResultAt[slot] = slot == 9 ? 3 : 1;
    // The recorder requests the stop inside StepIt, so Stop is already set when the module gets
    // control back and the timing does not depend on a second thread.
    progress.StopAtStep(1);
    EXPECT_EQ(Run(slot), 0u);
    ExpectOnlyFlags(slot, false, false);
    EXPECT_EQ(progress.Calls(), (std::vector<BarCall>{{slot, true, 0}, {slot, false, 0}}));
    EXPECT_EQ(list.Lines(), StartAndEnd(slot, true));
}

INSTANTIATE_TEST_SUITE_P(Modules, StopTest, testing::ValuesIn(kTestedSlots),
                         [](const auto& info) { return std::to_string(info.param); });

class WholePassTest : public ModuleRunTest, public testing::WithParamInterface<int> {};

TEST_P(WholePassTest, WholePassesOnSoundHardwareFindNothing)
{
    const int slot = GetParam();
    const int wholePasses = slot == 2 ? 1 : 2;
    faults.memorySweeps = 2;
    // For slot 1 this is step 3: passes one and two run whole, and the third starts under Stop.
    // Slot 2 stops at step 2, after one whole pass.
    progress.StopAtStep(wholePasses + 1);  // then a stopped pass
    EXPECT_EQ(Run(slot), 0u);
    // Stop is set by the recorder here, so it says nothing about a fault; the flags below do.
    EXPECT_TRUE(state.Stop);
    ExpectOnlyFlags(slot, false, false);
    // A module that left early on a false alarm would have fewer steps.
    EXPECT_EQ(progress.Steps(slot), wholePasses + 1);
    EXPECT_EQ(progress.Calls().back(), (BarCall{slot, false, 0}));
    EXPECT_EQ(list.Lines(), StartAndEnd(slot, true));
}

// Complex Matrix has the longest pass by far: see ComplexMatrixPassIsTwentySweepsOfSixShuffles.
INSTANTIATE_TEST_SUITE_P(Modules, WholePassTest, testing::Values(1, 2, 3, 7, 9),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(ModuleRunTest, ComplexMatrixPassIsTwentySweepsOfSixShuffles)
{
    // Each shuffle of 10,000 elements draws 9,999 values of the process's generator.
    ShuffleGenerator expected = TheShuffleGenerator();
    // Moves a copy of the generator on by 20 * 6 * 9999 = 1,199,880 draws. The copy is taken
    // before the run because earlier tests in the process may already have advanced the shared
    // generator.
    for (int draw = 0; draw < 20 * 6 * 9999; ++draw)
        expected.Next();
    progress.StopAtStep(2);  // one whole pass, then a stopped one
    EXPECT_EQ(Run(0), 0u);
    ExpectOnlyFlags(0, false, false);
    // Equal states also show that the second, stopped pass drew nothing.
    EXPECT_EQ(TheShuffleGenerator().State(), expected.State());
    EXPECT_EQ(progress.Calls(), (std::vector<BarCall>{{0, true, 0}, {0, true, 0}, {0, false, 0}}));
    EXPECT_EQ(list.Lines(), StartAndEnd(0, true));
}

class StopBetweenSumsTest : public ModuleRunTest, public testing::WithParamInterface<int> {};

TEST_P(StopBetweenSumsTest, PassFinishesBothSumsAndTheModuleEndsNormally)
{
    // Were the second sum cut short, the two sums would differ and the pass would flag an error.
    const int slot = GetParam();
    // Stop is set in the middle of the first pass, so that pass is completed but no second step
    // follows.
    faults.stopBetweenSums[slot] = true;
    EXPECT_EQ(Run(slot), 0u);
    EXPECT_TRUE(state.Stop);
    ExpectOnlyFlags(slot, false, false);
    EXPECT_EQ(progress.Calls(), (std::vector<BarCall>{{slot, true, 0}, {slot, false, 0}}));
    EXPECT_EQ(list.Lines(), StartAndEnd(slot, true));
}

INSTANTIATE_TEST_SUITE_P(Sums, StopBetweenSumsTest, testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(ModuleRunTest, StopDuringTheMemorySweepsEndsTheModuleWithItsEndString)
{
    // A full pass takes seconds; the stop lands in the first sweep. The flipped byte would be
    // found if the pass still reached its comparison.
    faults.wrongResultAt[7] = 1;
    // A value the module does not return, so the 0 expected below can only have been written by
    // the worker.
    std::uint32_t exitCode = 99;
    std::thread worker([&] { exitCode = Run(7); });
    // The step marks the start of the pass, so the stop cannot arrive before the module has
    // entered it.
    ASSERT_TRUE(progress.WaitForSteps(7, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state.RequestStop();
    worker.join();

    EXPECT_EQ(exitCode, 0u);
    ExpectOnlyFlags(7, false, false);
    EXPECT_EQ(progress.Calls(), (std::vector<BarCall>{{7, true, 0}, {7, false, 0}}));
    EXPECT_EQ(list.Lines(), StartAndEnd(7, true));
}

// Address space the process has mapped now.
std::size_t MappedBytes()
{
    // The first field of statm is the total mapped size in pages, hence the multiplication by the
    // page size.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs Memory with an address space that cannot grow by 10 MiB, prints what it did and ends the
// process.
[[noreturn]] void RunMemoryWithoutRoomAndReport()
{
    RunState state;
    EventLog log;
    RecordingList list;
    log.Attach(&list);
    RecordingProgress progress(state);
    const ModuleContext context{state, progress, log};
    // Read first so that the hard limit is passed back unchanged; only the soft limit is lowered.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    // Leaves 4 MiB of growth for small allocations, which is still too little for the module's
    // buffers. The log, list and bars are set up before the limit takes hold.
    limit.rlim_cur = MappedBytes() + 4 * 1024 * 1024;
    setrlimit(RLIMIT_AS, &limit);
    const std::uint32_t exitCode = kModuleSlots[7].entry(context);
    const std::vector<Line> lines = list.Lines();
    // The death test matches its pattern against stderr, so the whole outcome goes into one line
    // there.
    std::fprintf(stderr, "exit %u error %d exception %d stop %d calls %zu lines %zu %d\n", exitCode,
                 int{state.ModuleError[7]}, int{state.ModuleException[7]}, int{state.Stop}, progress.Calls().size(),
                 lines.size(), lines.empty() ? 0 : lines[0].number);
    std::fflush(stderr);
    // Ends the process at once without running destructors or exit handlers. The status is always
    // 0; the module's own code travels in the printed text.
    std::_Exit(0);
}

TEST(MemoryModuleDeathTest, BuffersThatCannotBeAllocatedAreACaughtException)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer runtime reserves far more address space than the limit allows";
#endif
    // In a fresh copy of this program: both flags, Stop, exit code 2, one step, no bar reset, no
    // end string.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 0 is the status of the child process, while "exit 2" in the text is what the module
    // returned.
    EXPECT_EXIT(RunMemoryWithoutRoomAndReport(), testing::ExitedWithCode(0),
                "exit 2 error 1 exception 1 stop 1 calls 1 lines 1 6065");
}

TEST_F(ModuleRunTest, MmxCheckFlagsOnlyWhenBothLowWordsDiffer)
{
    // Only word 0 of R2 changed: the packed comparison's low half is not all zero, so no error.
    faults.wrongResultAt[9] = 4;
    // The first pass has to run its checks in full with the changed word; a stop at step 1 would
    // suppress the verdict and prove nothing.
    progress.StopAtStep(2);
    EXPECT_EQ(Run(9), 0u);
    ExpectOnlyFlags(9, false, false);
    EXPECT_EQ(list.Lines(), StartAndEnd(9, true));
}

TEST_F(ModuleRunTest, OneModulesErrorEndsEveryOtherModuleWithItsEndString)
{
    faults.wrongResultAt[3] = 1;  // Prime Test finds a difference in its first pass
    std::vector<std::thread> threads;
    // Each thread writes only the element of its own slot and the vector is never resized, so no
    // lock is needed. The values are read after the joins.
    std::vector<std::uint32_t> exitCodes(kModuleSlotCount, 99);
    // The slot is captured by value because the loop variable changes while the threads are
    // running.
    for (int slot : kTestedSlots)
        threads.emplace_back([&, slot] { exitCodes[slot] = Run(slot); });
    // The joins return only if the Stop set by slot 3 reaches every other module, as nothing else
    // here ends them.
    for (std::thread& thread : threads)
        thread.join();

    ExpectOnlyFlags(3, true, false);
    EXPECT_TRUE(state.Stop);
    std::vector<Line> lines = list.Lines();
    // Lines from different threads can interleave in any order, so they are counted one by one
    // instead of being compared as a sequence.
    for (int slot : kTestedSlots) {
        const ModuleSlot& row = kModuleSlots[slot];
        // Slot 3 found the difference, so it returns 1 and logs no end string; the others end as
        // after an ordinary stop.
        const bool ends = slot != 3;
        EXPECT_EQ(exitCodes[slot], ends ? 0u : 1u) << row.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Line{row.startString, LoadString(row.startString)}), 1)
            << row.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Line{row.endString, LoadString(row.endString)}), ends ? 1 : 0)
            << row.name;
    }
}

}  // namespace
}  // namespace stovix
