#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CpuidTable.h"
#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

namespace stovix {

// The naming record: the cache record the processor code is decided by, kept as it always was so
// that no processor changes its code or name (what is shown comes from CacheDetails.h).

// The cache record by the two classic paths: with a highest standard leaf of 2 or more, the
// sixteen descriptor bytes of leaf 2 (whose low byte of EAX must be 1) by the eleven naming rows
// of CacheDescriptors.h; below that, the extended leaves 0x80000005 (L1) and 0x80000006 (L2, its
// associativity kept as the raw four-bit code). False when the path finds no record.
bool DecodeCacheInfo(const CpuidTable& table, int vendor, CacheInfo& info);

// The record of `table`: the classic paths first; when they find no cache at all on a processor
// that describes its caches by the deterministic leaves (leaf 4, 0x8000001D or 0x80000005-6),
// the record from those.
bool DecodeProcessorCaches(const CpuidTable& table, int vendor, CacheInfo& info);

// The CPUID leaves of an available processor whose feature word says "cache info available" (bit 2),
// with its vendor; null when a query fails or the bit is clear.
const CpuidTable* CacheLeavesOf(const ProcessorSet& set, unsigned index, const ExecutionProbes& probes, int& vendor);

// The cache record of an available processor. Clears `info`, then fails on the conditions of
// every query, when the feature word fails or lacks "cache info available" (bit 2), when the
// vendor query fails, or when decoding finds no record.
bool GetCacheInfo(const ProcessorSet& set, unsigned index, CacheInfo& info,
                  const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
