#pragma once

#include "core/cpu/CacheInfo.h"

#include <cstdint>
#include <span>

namespace stovix {

// Which cache a leaf-2 descriptor describes.
enum class CacheLevel { L1Instruction, L1Data, L2 };

// One leaf-2 cache descriptor: it counts only for processors of `vendor`. An L1 descriptor also
// sets whether the first level is unified; an L2 descriptor marks the L2 fields present.
struct CacheDescriptorRow {
    std::uint8_t descriptor = 0;
    int vendor = 0;
    CacheLevel level = CacheLevel::L2;
    std::uint32_t size = 0;
    std::uint32_t line = 0;
    std::int32_t ways = 0;
    bool l1Unified = false;
};

std::span<const CacheDescriptorRow> CacheDescriptorRows();

// Applies descriptor `descriptor` of a processor of `vendor` to `info`; unknown descriptors, and
// those of another vendor, change nothing.
void ApplyCacheDescriptor(std::uint8_t descriptor, int vendor, CacheInfo& info);

}  // namespace stovix
