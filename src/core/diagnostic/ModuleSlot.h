#pragma once

#include "core/diagnostic/ModuleRoutines.h"
#include "core/strings/StringIds.h"

#include <array>
#include <cstdint>

namespace stovix {

inline constexpr int kModuleSlotCount = 12;

// The entry routine of a module thread.
using ModuleEntry = std::uint32_t (*)(const ModuleContext&);

// How a module thread ends: whether it puts its bar back to 0, whether it logs its end string, and
// the exit code it returns. Memory is released at every end.
struct ModuleEnding {
    bool resetBar = true;
    bool logEnd = true;
    std::uint32_t exitCode = 0;
};

inline constexpr ModuleEnding kNormalEnding{.resetBar = true, .logEnd = true, .exitCode = 0};
// The bar and the log left as they are.
inline constexpr ModuleEnding kQuietEnding1{.resetBar = false, .logEnd = false, .exitCode = 1};
inline constexpr ModuleEnding kQuietEnding2{.resetBar = false, .logEnd = false, .exitCode = 2};

// What a slot needs of the processor: a preset leaves the slot off on a processor without it.
enum class ModuleNeeds { Nothing, Mmx, Sse, ThreeDNow };

// One slot of the module table: every fact about a module that is not about a window (its names,
// settings, controls and messages, what it needs, its preset priority, how its thread behaves).
// The slot number indexes AppSettings::Modules and the per-slot arrays of RunState; the window
// keeps its captions in a row array indexed by slot. Changing a module means changing its row here.
struct ModuleSlot {
    int slot = 0;
    const char* name = "";
    const char* id = "";              // the name as an identifier, for scripts: "complex_matrix", "3dnow"
    const char* shortName = "";       // for a narrow terminal: "CM"; empty without a test
    const char* settingsPrefix = "";  // registry names are the prefix and a digit 0..5
    int labelId = 0;                  // diagnostic page
    int progressId = 0;               // diagnostic page
    int resultRowId = 0;              // results dialog
    int startString = 0;
    int endString = 0;
    int errorString = 0;
    ModuleNeeds needs = ModuleNeeds::Nothing;
    std::int32_t burnInPriority = 0;  // thread priority in the burn-in preset (smart: normal, 0)
    // A run starts a thread for this slot and looks at its error flag.
    bool hasTest = false;
    // Where this slot's bar comes among those a run puts back to 0 when it starts; -1: it has none.
    int barResetRank = -1;
    ModuleEntry entry = nullptr;                  // the thread's routine; null without a test
    bool catchesFaults = false;                   // exceptions and faults in its work become ModuleException
    ModuleEnding afterError = kNormalEnding;      // after a wrong result
    ModuleEnding afterException = kNormalEnding;  // after a caught exception
    // Processor seconds of the first pass in a fresh process, alone on one processor: the CPU time
    // bench/modules_bench measures (one iteration) on a 2.1 GHz AMD EPYC of a virtual machine,
    // rounded up to a tenth. Quick Sort's first pass grows its arrays (1.5 s; later ones 0.11 s),
    // Memory's sweeps 2 × 10 MiB a hundred times (1.4 s). 0 without a test. ShortestRun derives
    // from them the shortest testing time a run can pass in.
    double nominalPassSeconds = 0.0;
};

inline constexpr std::array<ModuleSlot, kModuleSlotCount> kModuleSlots = {{
    {.slot = 0,
     .name = "Complex Matrix",
     .id = "complex_matrix",
     .shortName = "CM",
     .settingsPrefix = "ComplexMatrixMod",
     .labelId = 1195,
     .progressId = 1103,
     .resultRowId = 1217,
     .startString = ids::kComplexMatrixStarted,
     .endString = ids::kComplexMatrixEnded,
     .errorString = ids::kComplexMatrixFailed,
     .hasTest = true,
     .barResetRank = 3,
     .entry = RunComplexMatrix,
     .catchesFaults = true,
     .nominalPassSeconds = 0.4},
    {.slot = 1,
     .name = "Calculating Pi",
     .id = "calculating_pi",
     .shortName = "Pi",
     .settingsPrefix = "CalculatingPiMod",
     .labelId = 1196,
     .progressId = 1104,
     .resultRowId = 1218,
     .startString = ids::kCalculatingPiStarted,
     .endString = ids::kCalculatingPiEnded,
     .errorString = ids::kCalculatingPiFailed,
     .hasTest = true,
     .barResetRank = 0,
     .entry = RunCalculatingPi,
     .nominalPassSeconds = 0.1},
    {.slot = 2,
     .name = "Quick Sort",
     .id = "quick_sort",
     .shortName = "QS",
     .settingsPrefix = "QSortMod",
     .labelId = 1197,
     .progressId = 1105,
     .resultRowId = 1105,
     .startString = ids::kQuickSortStarted,
     .endString = ids::kQuickSortEnded,
     .errorString = ids::kQuickSortFailed,
     .burnInPriority = 1,
     .hasTest = true,
     .barResetRank = 2,
     .entry = RunQuickSort,
     .catchesFaults = true,
     .afterError = kQuietEnding1,
     .afterException = kQuietEnding2,
     .nominalPassSeconds = 1.5},
    {.slot = 3,
     .name = "Prime Test",
     .id = "prime_test",
     .shortName = "PT",
     .settingsPrefix = "PrimeTestMod",
     .labelId = 1198,
     .progressId = 1106,
     .resultRowId = 1219,
     .startString = ids::kPrimeTestStarted,
     .endString = ids::kPrimeTestEnded,
     .errorString = ids::kPrimeTestFailed,
     .hasTest = true,
     .barResetRank = 1,
     .entry = RunPrimeTest,
     .afterError = kQuietEnding1,
     .nominalPassSeconds = 0.1},
    {.slot = 4,
     .name = "Chipset",
     .id = "chipset",
     .settingsPrefix = "ChipsetMod",
     .labelId = 1199,
     .progressId = 1109,
     .resultRowId = 1109,
     .startString = ids::kChipsetStarted,
     .endString = ids::kChipsetEnded,
     .errorString = ids::kChipsetFailed,
     .burnInPriority = -1},
    {.slot = 5,
     .name = "L1 Cache",
     .id = "l1_cache",
     .settingsPrefix = "L1CacheMod",
     .labelId = 1200,
     .progressId = 1110,
     .resultRowId = 1220,
     .startString = ids::kL1CacheStarted,
     .endString = ids::kL1CacheEnded,
     .errorString = ids::kL1CacheFailed,
     .burnInPriority = -1},
    {.slot = 6,
     .name = "L2 Cache",
     .id = "l2_cache",
     .settingsPrefix = "L2CacheMod",
     .labelId = 1201,
     .progressId = 1111,
     .resultRowId = 1221,
     .startString = ids::kL2CacheStarted,
     .endString = ids::kL2CacheEnded,
     .errorString = ids::kL2CacheFailed},
    {.slot = 7,
     .name = "Memory",
     .id = "memory",
     .shortName = "Mem",
     .settingsPrefix = "MemoryMod",
     .labelId = 1202,
     .progressId = 1112,
     .resultRowId = 1222,
     .startString = ids::kMemoryStarted,
     .endString = ids::kMemoryEnded,
     .errorString = ids::kMemoryFailed,
     .burnInPriority = 15,
     .hasTest = true,
     .barResetRank = 4,
     .entry = RunMemory,
     .catchesFaults = true,
     .afterError = kQuietEnding1,
     .afterException = kQuietEnding2,
     .nominalPassSeconds = 1.5},
    {.slot = 8,
     .name = "Peripherals",
     .id = "peripherals",
     .settingsPrefix = "PeripheralsMod",
     .labelId = 1203,
     .progressId = 1113,
     .resultRowId = 1113,
     .startString = ids::kPeripheralsStarted,
     .endString = ids::kPeripheralsEnded,
     .errorString = ids::kPeripheralsFailed,
     .burnInPriority = 15},
    {.slot = 9,
     .name = "MMX",
     .id = "mmx",
     .shortName = "MMX",
     .settingsPrefix = "MMXMod",
     .labelId = 1204,
     .progressId = 1114,
     .resultRowId = 1114,
     .startString = ids::kMmxStarted,
     .endString = ids::kMmxEnded,
     .errorString = ids::kMmxFailed,
     .needs = ModuleNeeds::Mmx,
     .burnInPriority = -2,
     .hasTest = true,
     .barResetRank = 5,
     .entry = RunMMX,
     .nominalPassSeconds = 0.1},
    {.slot = 10,
     .name = "SSE",
     .id = "sse",
     .settingsPrefix = "SSEMod",
     .labelId = 1205,
     .progressId = 1117,
     .resultRowId = 1117,
     .startString = ids::kSseStarted,
     .endString = ids::kSseEnded,
     .errorString = ids::kSseFailed,
     .needs = ModuleNeeds::Sse,
     .burnInPriority = -2},
    {.slot = 11,
     .name = "3DNow!",
     .id = "3dnow",
     .settingsPrefix = "3DNowMod",
     .labelId = 1206,
     .progressId = 1029,
     .resultRowId = 1029,
     .startString = ids::kThreeDNowStarted,
     .endString = ids::kThreeDNowEnded,
     .errorString = ids::kThreeDNowFailed,
     .needs = ModuleNeeds::ThreeDNow,
     .burnInPriority = -2},
}};

namespace detail {
constexpr std::size_t TestedSlotCount()
{
    std::size_t count = 0;
    for (const ModuleSlot& row : kModuleSlots)
        count += row.hasTest ? 1 : 0;
    return count;
}
constexpr auto TestedSlots()
{
    std::array<int, TestedSlotCount()> tested{};
    std::size_t next = 0;
    for (const ModuleSlot& row : kModuleSlots)
        if (row.hasTest)
            tested[next++] = row.slot;
    return tested;
}
constexpr bool SlotsInOrder()
{
    for (std::size_t i = 0; i < kModuleSlots.size(); ++i)
        if (kModuleSlots[i].slot != static_cast<int>(i))
            return false;
    return true;
}
constexpr auto BarsResetAtRun()
{
    std::array<int, TestedSlotCount()> bars{};
    for (const ModuleSlot& row : kModuleSlots)
        if (row.barResetRank >= 0)
            bars[static_cast<std::size_t>(row.barResetRank)] = row.slot;
    return bars;
}
// Every slot with a test has its own rank below their count; the others have none.
// Every slot with a test has a nominal pass time; the others have none.
constexpr bool PassTimesKnown()
{
    for (const ModuleSlot& row : kModuleSlots)
        if (row.hasTest != (row.nominalPassSeconds > 0.0))
            return false;
    return true;
}
constexpr bool BarRanksComplete()
{
    std::array<bool, TestedSlotCount()> taken{};
    for (const ModuleSlot& row : kModuleSlots) {
        if (!row.hasTest) {
            if (row.barResetRank != -1)
                return false;
            continue;
        }
        if (row.barResetRank < 0 || row.barResetRank >= static_cast<int>(taken.size()) ||
            taken[static_cast<std::size_t>(row.barResetRank)])
            return false;
        taken[static_cast<std::size_t>(row.barResetRank)] = true;
    }
    return true;
}
}  // namespace detail

static_assert(detail::SlotsInOrder(), "each row of kModuleSlots stands at the index of its slot");
static_assert(detail::BarRanksComplete(), "each slot with a test has its own barResetRank");
static_assert(detail::PassTimesKnown(), "each slot with a test, and only such a slot, has a nominalPassSeconds");

// Slot numbers of the modules that have a test, in slot order: the order a run starts them and
// looks at their error flags.
inline constexpr auto kTestedSlots = detail::TestedSlots();

// The bars a run puts back to 0 when it starts, in this order.
inline constexpr auto kBarsResetAtRun = detail::BarsResetAtRun();

}  // namespace stovix
