/*
 * Decodes the caches for display, apart from the record used for naming but behind the same
 * CacheLeavesOf checks. Leaf-2 descriptors come first, and the processor's own description
 * replaces their record as a whole, never field by field.
 */
#include "core/cpu/CacheDetails.h"

#include "core/cpu/CacheDecoding.h"
#include "core/cpu/CacheDescriptors.h"
#include "core/cpu/DeterministicCaches.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorQueries.h"

namespace stovix {
namespace {

struct Leaf2Result {
    bool decoded = false;   // the call count was 1
    bool seeLeaf4 = false;  // descriptor 0xFF
};

Leaf2Result DecodeLeaf2Details(const CpuidTable& table, int vendor, CacheInfo& info)
{
    const CpuidLeaf& leaf = table.Leaf(2);
    if ((leaf.eax & 0xff) != 1)
        return {};
    info.l1Unified = true;
    info.l2Present = true;
    // An L3 that no descriptor mentions thus counts as present with size 0, meaning none.
    info.l3Present = true;
    const ProcessorSignature signature = DecodeSignature(table.Leaf(1).eax);
    const bool xeonMp = signature.family == 15 && signature.model == 6;
    Leaf2Result result{true, false};
    // The call stands left of || because it has to run for each byte; with the flag first, the
    // descriptors after 0xFF would be skipped.
    for (std::uint8_t descriptor : Leaf2DescriptorBytes(leaf, true))
        result.seeLeaf4 = ApplyDetailedCacheDescriptor(descriptor, vendor, xeonMp, info) || result.seeLeaf4;
    return result;
}

}  // namespace

bool DecodeCacheDetails(const CpuidTable& table, int vendor, CacheInfo& info)
{
    info = {};
    if (table.HighestStandardLeaf() < 2)
        return DecodeExtendedCacheLeaves(table, info);
    const Leaf2Result leaf2 = DecodeLeaf2Details(table, vendor, info);
    if (leaf2.decoded && !leaf2.seeLeaf4 && !info.NoCacheFound())
        return true;
    // Kept apart so that a failed attempt does not disturb what leaf 2 gave.
    CacheInfo own;
    if (DecodeDeterministicCaches(table, vendor, own)) {
        info = own;
        return true;
    }
    // With no other description, the leaf-2 record stands even after 0xFF or without a cache size.
    return leaf2.decoded;
}

bool GetCacheDetails(const ProcessorSet& set, unsigned index, CacheInfo& info, const ExecutionProbes& probes)
{
    info = {};
    int vendor = 0;
    const CpuidTable* table = CacheLeavesOf(set, index, probes, vendor);
    return table && DecodeCacheDetails(*table, vendor, info);
}

}  // namespace stovix
