#pragma once

#include "core/cpu/CacheInfo.h"

#include <array>
#include <cstddef>
#include <string>

namespace stovix {

// The cache texts: size, associativity and line size of L1 data, L1 instruction, L2 and L3.
namespace cache_text {
inline constexpr std::size_t kL1DataSize = 0;
inline constexpr std::size_t kL1DataWays = 1;
inline constexpr std::size_t kL1DataLine = 2;
inline constexpr std::size_t kL1InstructionSize = 3;
inline constexpr std::size_t kL1InstructionWays = 4;
inline constexpr std::size_t kL1InstructionLine = 5;
inline constexpr std::size_t kL2Size = 6;
inline constexpr std::size_t kL2Ways = 7;
inline constexpr std::size_t kL2Line = 8;
inline constexpr std::size_t kL3Size = 9;
inline constexpr std::size_t kL3Ways = 10;
inline constexpr std::size_t kL3Line = 11;
inline constexpr std::size_t kCount = 12;
}  // namespace cache_text

using CacheTexts = std::array<std::string, cache_text::kCount>;

// "%d KB", "%d ways" and "%d Bytes" for a cache with a size, its associativity "Fully Associative"
// when it is, or "Not Available" when the processor does not say; "Not Available" three times for
// a cache without a size. L1 data always; L1 instruction only when the first level is not
// unified; L2 and L3 only when present. The rest stay empty.
CacheTexts FormatCacheTexts(const CacheInfo& info);

}  // namespace stovix
