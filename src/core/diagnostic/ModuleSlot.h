#pragma once

#include "core/diagnostic/ModuleRoutines.h"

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

inline constexpr ModuleEnding kNormalEnding{true, true, 0};
inline constexpr ModuleEnding kQuietEnding1{false, false, 1};  // bar and log left as they are
inline constexpr ModuleEnding kQuietEnding2{false, false, 2};

// One slot of the module table: its name, settings prefix, controls and messages, and how its
// module thread behaves. The slot number indexes AppSettings::Modules and the per-slot arrays of
// RunState.
struct ModuleSlot {
    int slot = 0;
    const char* name = "";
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
    {0, "Complex Matrix", "ComplexMatrixMod", 1195, 1103, 1217, 6051, 6052, 3000, true,
     RunComplexMatrix, true, kNormalEnding, kNormalEnding},
    {1, "Calculating Pi", "CalculatingPiMod", 1196, 1104, 1218, 6053, 6054, 3002, true,
     RunCalculatingPi, false, kNormalEnding, kNormalEnding},
    {2, "Quick Sort", "QSortMod", 1197, 1105, 1105, 6055, 6056, 3001, true,
     RunQuickSort, true, kQuietEnding1, kQuietEnding2},
    {3, "Prime Test", "PrimeTestMod", 1198, 1106, 1219, 6057, 6058, 3003, true,
     RunPrimeTest, false, kQuietEnding1, kNormalEnding},
    {4, "Chipset", "ChipsetMod", 1199, 1109, 1109, 6059, 6060, 3004, false},
    {5, "L1 Cache", "L1CacheMod", 1200, 1110, 1220, 6061, 6062, 3005, false},
    {6, "L2 Cache", "L2CacheMod", 1201, 1111, 1221, 6063, 6064, 3006, false},
    {7, "Memory", "MemoryMod", 1202, 1112, 1222, 6065, 6066, 3007, true,
     RunMemory, true, kQuietEnding1, kQuietEnding2},
    {8, "Peripherals", "PeripheralsMod", 1203, 1113, 1113, 6067, 6068, 3008, false},
    {9, "MMX", "MMXMod", 1204, 1114, 1114, 6069, 6070, 3009, true,
     RunMMX, false, kNormalEnding, kNormalEnding},
    {10, "SSE", "SSEMod", 1205, 1117, 1117, 6071, 6072, 3010, false},
    {11, "3DNow!", "3DNowMod", 1206, 1029, 1029, 6073, 6074, 3011, false},
}};

// Slot numbers of the modules that have a test, in the order a run starts them.
inline constexpr std::array<int, 6> kTestedSlots = {0, 1, 2, 3, 7, 9};

}  // namespace stovix
