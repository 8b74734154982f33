#pragma once

#include "core/diagnostic/ModuleSlot.h"

#include <array>

namespace stovix {

// What a module page does with its slot's settings. A full page shows and edits them; an
// inactive page (a slot without a test in this program) only shows its controls, disabled.
enum class ModulePageKind { Full, Inactive };

// One module page: its slot, group title, control ids and behaviour. The four processor boxes
// have consecutive ids from firstProcessorId.
struct ModulePageRow {
    int slot = 0;
    const char* title = "";
    int enabledId = 0;
    int sliderId = 0;
    int firstProcessorId = 0;
    ModulePageKind kind = ModulePageKind::Inactive;
    bool needsMmx = false;  // locked when the processor has no MMX
};

// Indexed by slot number.
inline constexpr std::array<ModulePageRow, kModuleSlotCount> kModulePages = {{
    {0, "Complex Matrix", 1122, 1116, 1118, ModulePageKind::Full, false},
    {1, "Calculating Pi ", 1125, 1126, 1127, ModulePageKind::Full, false},
    {2, "Quick Sort", 1131, 1132, 1133, ModulePageKind::Full, false},
    {3, "Prime test", 1142, 1137, 1138, ModulePageKind::Full, false},
    {4, "Chipset", 1143, 1144, 1145, ModulePageKind::Inactive, false},
    {5, "L1 Cache", 1149, 1150, 1151, ModulePageKind::Inactive, false},
    {6, "L2 Cache", 1155, 1156, 1157, ModulePageKind::Inactive, false},
    {7, "Memory", 1161, 1162, 1163, ModulePageKind::Full, false},
    {8, "Peripherals", 1167, 1168, 1169, ModulePageKind::Inactive, false},
    {9, "MMX", 1173, 1174, 1175, ModulePageKind::Full, true},
    {10, "SSE", 1179, 1180, 1181, ModulePageKind::Inactive, false},
    {11, "3DNow!", 1185, 1186, 1187, ModulePageKind::Inactive, false},
}};

}  // namespace stovix
