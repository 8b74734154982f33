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

// One slot of the module table: its name, settings prefix, controls and messages, and how its
// module thread behaves. The slot number indexes AppSettings::Modules and the per-slot arrays of
// RunState.
struct ModuleSlot {
    int slot = 0;
    const char* name = "";
    const char* id = "";              // the name as an identifier, for scripts: "complex_matrix", "3dnow"
    const char* settingsPrefix = "";  // registry names are the prefix and a digit 0..5
    int labelId = 0;        // diagnostic page
    int progressId = 0;     // diagnostic page
    int resultRowId = 0;    // results dialog
    int startString = 0;
    int endString = 0;
    int errorString = 0;
    bool hasTest = false;   // a run starts a thread for this slot
    ModuleEntry entry = nullptr;  // the thread's routine; null without a test
    bool catchesFaults = false;   // exceptions and faults in its work become ModuleException
    ModuleEnding afterError = kNormalEnding;      // after a wrong result
    ModuleEnding afterException = kNormalEnding;  // after a caught exception
};

inline constexpr std::array<ModuleSlot, kModuleSlotCount> kModuleSlots = {{
    {.slot = 0,
     .name = "Complex Matrix",
     .id = "complex_matrix",
     .settingsPrefix = "ComplexMatrixMod",
     .labelId = 1195,
     .progressId = 1103,
     .resultRowId = 1217,
     .startString = ids::kComplexMatrixStarted,
     .endString = ids::kComplexMatrixEnded,
     .errorString = ids::kComplexMatrixFailed,
     .hasTest = true,
     .entry = RunComplexMatrix,
     .catchesFaults = true},
    {.slot = 1,
     .name = "Calculating Pi",
     .id = "calculating_pi",
     .settingsPrefix = "CalculatingPiMod",
     .labelId = 1196,
     .progressId = 1104,
     .resultRowId = 1218,
     .startString = ids::kCalculatingPiStarted,
     .endString = ids::kCalculatingPiEnded,
     .errorString = ids::kCalculatingPiFailed,
     .hasTest = true,
     .entry = RunCalculatingPi},
    {.slot = 2,
     .name = "Quick Sort",
     .id = "quick_sort",
     .settingsPrefix = "QSortMod",
     .labelId = 1197,
     .progressId = 1105,
     .resultRowId = 1105,
     .startString = ids::kQuickSortStarted,
     .endString = ids::kQuickSortEnded,
     .errorString = ids::kQuickSortFailed,
     .hasTest = true,
     .entry = RunQuickSort,
     .catchesFaults = true,
     .afterError = kQuietEnding1,
     .afterException = kQuietEnding2},
    {.slot = 3,
     .name = "Prime Test",
     .id = "prime_test",
     .settingsPrefix = "PrimeTestMod",
     .labelId = 1198,
     .progressId = 1106,
     .resultRowId = 1219,
     .startString = ids::kPrimeTestStarted,
     .endString = ids::kPrimeTestEnded,
     .errorString = ids::kPrimeTestFailed,
     .hasTest = true,
     .entry = RunPrimeTest,
     .afterError = kQuietEnding1},
    {.slot = 4,
     .name = "Chipset",
     .id = "chipset",
     .settingsPrefix = "ChipsetMod",
     .labelId = 1199,
     .progressId = 1109,
     .resultRowId = 1109,
     .startString = ids::kChipsetStarted,
     .endString = ids::kChipsetEnded,
     .errorString = ids::kChipsetFailed},
    {.slot = 5,
     .name = "L1 Cache",
     .id = "l1_cache",
     .settingsPrefix = "L1CacheMod",
     .labelId = 1200,
     .progressId = 1110,
     .resultRowId = 1220,
     .startString = ids::kL1CacheStarted,
     .endString = ids::kL1CacheEnded,
     .errorString = ids::kL1CacheFailed},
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
     .settingsPrefix = "MemoryMod",
     .labelId = 1202,
     .progressId = 1112,
     .resultRowId = 1222,
     .startString = ids::kMemoryStarted,
     .endString = ids::kMemoryEnded,
     .errorString = ids::kMemoryFailed,
     .hasTest = true,
     .entry = RunMemory,
     .catchesFaults = true,
     .afterError = kQuietEnding1,
     .afterException = kQuietEnding2},
    {.slot = 8,
     .name = "Peripherals",
     .id = "peripherals",
     .settingsPrefix = "PeripheralsMod",
     .labelId = 1203,
     .progressId = 1113,
     .resultRowId = 1113,
     .startString = ids::kPeripheralsStarted,
     .endString = ids::kPeripheralsEnded,
     .errorString = ids::kPeripheralsFailed},
    {.slot = 9,
     .name = "MMX",
     .id = "mmx",
     .settingsPrefix = "MMXMod",
     .labelId = 1204,
     .progressId = 1114,
     .resultRowId = 1114,
     .startString = ids::kMmxStarted,
     .endString = ids::kMmxEnded,
     .errorString = ids::kMmxFailed,
     .hasTest = true,
     .entry = RunMMX},
    {.slot = 10,
     .name = "SSE",
     .id = "sse",
     .settingsPrefix = "SSEMod",
     .labelId = 1205,
     .progressId = 1117,
     .resultRowId = 1117,
     .startString = ids::kSseStarted,
     .endString = ids::kSseEnded,
     .errorString = ids::kSseFailed},
    {.slot = 11,
     .name = "3DNow!",
     .id = "3dnow",
     .settingsPrefix = "3DNowMod",
     .labelId = 1206,
     .progressId = 1029,
     .resultRowId = 1029,
     .startString = ids::kThreeDNowStarted,
     .endString = ids::kThreeDNowEnded,
     .errorString = ids::kThreeDNowFailed},
}};

// Slot numbers of the modules that have a test, in the order a run starts them.
inline constexpr std::array<int, 6> kTestedSlots = {0, 1, 2, 3, 7, 9};

}  // namespace stovix
