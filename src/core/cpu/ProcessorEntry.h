#pragma once

#include "core/cpu/CpuidTable.h"

#include <cstdint>
#include <optional>

namespace stovix {

// What the probe learned about one processor.
struct ProcessorEntry {
    bool hasCpuid = false;             // the ID flag (bit 21) of the flags register toggles
    std::uint32_t flagTestFamily = 0;  // 3 when the alignment-check flag does not toggle, else 4
    std::int32_t vendorHint = -1;      // without CPUID: 2 (Cyrix) when the division test says so
    float clock = 100.0f;              // MHz; 100 without a time-stamp counter, 0 without a counter
    std::optional<CpuidTable> cpuid;   // present exactly when hasCpuid
};

}  // namespace stovix
