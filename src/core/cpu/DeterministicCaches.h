#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CpuidTable.h"

#include <cstdint>

namespace stovix {

// The caches of a current processor as it describes them itself: an Intel processor by the
// subleaves of leaf 4; an AMD processor by the subleaves of 0x8000001D (with topology extensions),
// else by 0x80000005 and 0x80000006 with the associativity codes turned into ways. The first
// level is unified only when no separate instruction cache is described. False when the
// processor describes no cache this way.
bool DecodeDeterministicCaches(const CpuidTable& table, int vendor, CacheInfo& info);

// The caches of the extended leaves as AMD documents them: L1 data and instruction from
// 0x80000005 ECX and EDX, L2 from 0x80000006 ECX and L3 from its EDX, each associativity code
// turned into ways. False below extended leaf 0x80000005; the record then stays empty.
bool DecodeExtendedCacheLeaves(const CpuidTable& table, CacheInfo& info);

// The ways of an L2 or L3 associativity code of 0x80000006: 0 (disabled, reserved, or "see
// 0x8000001D"), 1, 2, 3, 4, 6, 8, 16, 32, 48, 64, 96, 128, or -1 (fully associative, 0xF).
std::int32_t AmdAssociativityWays(std::uint32_t code);

}  // namespace stovix
