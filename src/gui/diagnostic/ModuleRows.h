#pragma once

#include "core/diagnostic/ModuleSlot.h"

#include <array>

namespace stovix {

// What the window shows of one module slot: its captions on the Diagnostic page and in the results
// dialog, and its option page (group title and control ids; the four processor boxes have
// consecutive ids from firstProcessorId). Everything else about a module is its ModuleSlot row:
// whether it has a test (a full option page, a row drawn enabled), what it needs of the processor.
struct ModuleRow {
    int slot = 0;
    const char* pageCaption = "";
    const char* resultCaption = "";
    const char* optionTitle = "";
    int enabledId = 0;
    int sliderId = 0;
    int firstProcessorId = 0;

    const ModuleSlot& Slot() const { return kModuleSlots[static_cast<std::size_t>(slot)]; }
};

// Indexed by slot number.
inline constexpr std::array<ModuleRow, kModuleSlotCount> kModuleRows = {{
    {0, "Complex Matrix  ....", "Complex Matrix  ..........", "Complex Matrix", 1122, 1116, 1118},
    {1, "Calculating Pi  ......", "Calculating Pi  ............", "Calculating Pi ", 1125, 1126, 1127},
    {2, "Quick sort  ...........", "Quick Sort  .................", "Quick Sort", 1131, 1132, 1133},
    {3, "Prime test  ............", "Prime Test  .................", "Prime test", 1142, 1137, 1138},
    {4, "Chipset  ................", "Chipset  ......................", "Chipset", 1143, 1144, 1145},
    {5, "L1 Cache  ............", "L1 Cache  ..................", "L1 Cache", 1149, 1150, 1151},
    {6, "L2 Cache  ............", "L2 Cache  ..................", "L2 Cache", 1155, 1156, 1157},
    {7, "Memory  ...............", "Memory  .....................", "Memory", 1161, 1162, 1163},
    {8, "Peripherals  ..........", "Peripherals  ................", "Peripherals", 1167, 1168, 1169},
    {9, "MMX  ...................", "MMX  .........................", "MMX", 1173, 1174, 1175},
    {10, "SSE  ....................", "SSE  ..........................", "SSE", 1179, 1180, 1181},
    {11, "3DNow!  ..............", "3DNow!  ....................", "3DNow!", 1185, 1186, 1187},
}};

namespace detail {
constexpr bool RowsFollowSlots()
{
    for (std::size_t i = 0; i < kModuleRows.size(); ++i)
        if (kModuleRows[i].slot != kModuleSlots[i].slot)
            return false;
    return true;
}
}  // namespace detail
static_assert(detail::RowsFollowSlots(), "kModuleRows follows kModuleSlots, one row per slot in slot order");

}  // namespace stovix
