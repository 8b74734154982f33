#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CpuidTable.h"

#include <array>
#include <cstdint>
#include <span>

namespace stovix {

// What a leaf-2 descriptor describes.
enum class CacheLevel {
    L1Instruction,
    L1Data,
    L2,
    L3,
    NoL2OrL3,      // 0x40: no second-level cache, or, when one is described, no third-level cache
    L2OrXeonMpL3,  // 0x49: the third-level cache of Intel family 15 model 6, else the second level
    SeeLeaf4,      // 0xFF: leaf 4 describes the caches
};

// One leaf-2 cache descriptor as the vendor's manual gives it: it counts only for processors of
// `vendor`. An L1 descriptor also sets whether the first level is unified. `naming` marks the
// eleven descriptors of the record the processor code is decided by.
struct CacheDescriptorRow {
    std::uint8_t descriptor = 0;
    int vendor = 0;
    CacheLevel level = CacheLevel::L2;
    std::uint32_t size = 0;
    std::uint32_t line = 0;
    std::int32_t ways = 0;
    bool l1Unified = false;
    bool naming = false;
};

// The sixteen descriptor bytes of leaf 2 in scanning order: bytes 1-3 of EAX, a zero byte in
// place of the call count, then EBX, ECX and EDX, each low byte first. With `validOnly` the bytes
// of a register whose bit 31 is set (it holds no descriptors) read as zero.
std::array<std::uint8_t, 16> Leaf2DescriptorBytes(const CpuidLeaf& leaf, bool validOnly);

// Applies a descriptor to the record the processor code reads: only the `naming` rows count, and
// 0x40 sets the L2 fields to zero wherever it stands. Other descriptors change nothing.
void ApplyCacheDescriptor(std::uint8_t descriptor, int vendor, CacheInfo& info);

// Applies a descriptor of any row to the detailed record; `xeonMp` tells where 0x49 belongs. 0x40
// changes nothing (the L2 fields start empty, and a described L2 stays). True for 0xFF.
bool ApplyDetailedCacheDescriptor(std::uint8_t descriptor, int vendor, bool xeonMp, CacheInfo& info);

}  // namespace stovix
