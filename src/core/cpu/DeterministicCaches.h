#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CpuidTable.h"

namespace stovix {

// The caches of a current processor as it describes them itself: an Intel processor by the
// subleaves of leaf 4; an AMD processor by the subleaves of 0x8000001D (with topology extensions),
// else by 0x80000005 and 0x80000006 with the L2 associativity code turned into ways. The first
// level is unified only when no separate instruction cache is described. False when the
// processor describes no cache this way.
bool DecodeDeterministicCaches(const CpuidTable& table, int vendor, CacheInfo& info);

}  // namespace stovix
