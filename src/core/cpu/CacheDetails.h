#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CpuidTable.h"
#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

namespace stovix {

// The caches as the CPUID tab, the Feature flags dialog and `stovix-cli cpuid` show them, every
// level as the vendors' manuals decode it. With a highest standard leaf of 2 or more: every cache
// descriptor of leaf 2 (whose low byte of EAX must be 1), where 0xFF, or no cache at all, hands
// over to the processor's own description (leaf 4, 0x8000001D or 0x80000005-6). Below leaf 2: the
// extended leaves 0x80000005 and 0x80000006 with the associativity codes turned into ways. Every
// processor whose descriptors are all in the naming record's eleven rows decodes as that record
// does. False when no path finds a record.
bool DecodeCacheDetails(const CpuidTable& table, int vendor, CacheInfo& info);

// The detailed record of an available processor; fails where `GetCacheInfo` fails.
bool GetCacheDetails(const ProcessorSet& set, unsigned index, CacheInfo& info,
                     const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
