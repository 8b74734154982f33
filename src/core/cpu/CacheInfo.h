#pragma once

#include <cstdint>

namespace stovix {

// The decoded caches of one processor. Sizes and line sizes in bytes; ways -1 for fully associative,
// 0 when the processor does not say.
struct CacheInfo {
    bool l1Unified = false;  // one first-level cache; the data fields describe it
    bool l2Present = false;  // the L2 fields are meaningful (a size of 0 then means none)
    bool l3Present = false;  // the same for L3
    std::uint32_t l1DataSize = 0;
    std::uint32_t l1DataLine = 0;
    std::int32_t l1DataWays = 0;
    std::uint32_t l1InstructionSize = 0;
    std::uint32_t l1InstructionLine = 0;
    std::int32_t l1InstructionWays = 0;
    std::uint32_t l2Size = 0;
    std::uint32_t l2Line = 0;
    std::int32_t l2Ways = 0;
    std::uint32_t l3Size = 0;
    std::uint32_t l3Line = 0;
    std::int32_t l3Ways = 0;

    // No cache of any level has a size.
    bool NoCacheFound() const { return l1DataSize == 0 && l1InstructionSize == 0 && l2Size == 0 && l3Size == 0; }

    friend bool operator==(const CacheInfo&, const CacheInfo&) = default;
};

}  // namespace stovix
