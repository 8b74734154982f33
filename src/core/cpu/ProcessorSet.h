#pragma once

#include "core/cpu/ProcessorEntry.h"

#include <array>
#include <cstdint>
#include <memory>

namespace stovix {

// The result of one detection run. Slot k describes the k-th set bit of the process mask; a slot
// whose probe failed is empty. Queries take such an available-processor index, not a processor
// number.
struct ProcessorSet {
    static constexpr unsigned kMaxProcessors = 32;  // the width of the affinity mask

    bool valid = false;  // false until a run completes, and for good when the mask is unreadable
    std::uint32_t total = 0;
    std::uint32_t available = 0;
    std::uint32_t processMask = 0;
    std::array<std::unique_ptr<ProcessorEntry>, kMaxProcessors> entries;

    // The entry of an available processor; null when the set is invalid, the index is not below
    // `available` or the slot is empty.
    const ProcessorEntry* Entry(unsigned index) const;
    // Its CPUID table; null also when the processor has no CPUID.
    const CpuidTable* Table(unsigned index) const;
};

}  // namespace stovix
