/*
 * Decodes raw CPUID words into the cache record used for naming. GetCacheInfo first passes
 * CacheLeavesOf, which checks the feature bit and fetches the vendor, and then tries the classic
 * leaves before the deterministic ones. The decoders set default flags first and overwrite them as
 * they find caches, so they rely on DecodeCacheInfo having cleared the record.
 */
#include "core/cpu/CacheDecoding.h"

#include "core/cpu/CacheDescriptors.h"
#include "core/cpu/DeterministicCaches.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorQueries.h"

namespace stovix {
namespace {

bool DecodeLeaf2(const CpuidTable& table, int vendor, CacheInfo& info)
{
    const CpuidLeaf& leaf = table.Leaf(2);
    if ((leaf.eax & 0xff) != 1)
        return false;
    // Defaults for a list that describes no cache: an L1 descriptor replaces l1Unified with its
    // row's value, while an L2 that is never described stays present with size 0, meaning none.
    info.l1Unified = true;
    info.l2Present = true;
    for (std::uint8_t descriptor : Leaf2DescriptorBytes(leaf, false))  // bit 31 is not examined
        ApplyCacheDescriptor(descriptor, vendor, info);
    return true;
}

// Size in KB in the top byte, ways in the next (0xFF fully associative), line size low.
void DecodeL1Word(std::uint32_t word, std::uint32_t& size, std::uint32_t& line, std::int32_t& ways)
{
    // For example, 0x40020140 gives 64 * 1024 = 65536 bytes, 2 ways and a 64-byte line; bits 8 to
    // 15 are ignored.
    size = (word >> 24) * 1024;
    const std::uint32_t code = (word >> 16) & 0xff;
    ways = code == 0xff ? -1 : static_cast<std::int32_t>(code);
    line = word & 0xff;
}

bool DecodeExtendedLeaves(const CpuidTable& table, CacheInfo& info)
{
    if (table.HighestExtendedLeaf() < 0x80000005)
        return false;
    info.l1Unified = false;
    info.l2Present = true;
    const CpuidLeaf& l1 = table.Leaf(0x80000005);
    DecodeL1Word(l1.ecx, info.l1DataSize, info.l1DataLine, info.l1DataWays);
    DecodeL1Word(l1.edx, info.l1InstructionSize, info.l1InstructionLine, info.l1InstructionWays);
    if (table.HighestExtendedLeaf() >= 0x80000006) {
        const std::uint32_t l2 = table.Leaf(0x80000006).ecx;
        // For example, ECX 0x02006140 gives 512 * 1024 bytes, code 6 stored as 6, and a 64-byte
        // line.
        info.l2Size = (l2 >> 16) * 1024;
        const std::uint32_t code = (l2 >> 12) & 0xf;
        info.l2Ways = code == 0xf ? -1 : static_cast<std::int32_t>(code);  // the raw code
        info.l2Line = l2 & 0xff;
    }
    return true;
}

}  // namespace

bool DecodeCacheInfo(const CpuidTable& table, int vendor, CacheInfo& info)
{
    info = {};
    // The highest leaf alone picks the path: when leaf 2 is refused, the extended leaves are not
    // tried here.
    if (table.HighestStandardLeaf() >= 2)
        return DecodeLeaf2(table, vendor, info);
    return DecodeExtendedLeaves(table, info);
}

bool DecodeProcessorCaches(const CpuidTable& table, int vendor, CacheInfo& info)
{
    const bool decoded = DecodeCacheInfo(table, vendor, info);
    if (decoded && !info.NoCacheFound())
        return true;
    // A separate record, so that a failed attempt leaves the classic result in `info` untouched.
    CacheInfo current;
    if (DecodeDeterministicCaches(table, vendor, current)) {
        info = current;
        return true;
    }
    // True here means that the classic path worked but found no cache with a size.
    return decoded;
}

const CpuidTable* CacheLeavesOf(const ProcessorSet& set, unsigned index, const ExecutionProbes& probes, int& vendor)
{
    std::uint32_t bits = 0;
    if (!GetFeatures(set, index, bits, probes) || !feature::Has(bits, feature::kCacheInfo) ||
        !GetVendor(set, index, vendor))
        return nullptr;
    return set.Table(index);
}

bool GetCacheInfo(const ProcessorSet& set, unsigned index, CacheInfo& info, const ExecutionProbes& probes)
{
    info = {};
    int vendor = 0;
    const CpuidTable* table = CacheLeavesOf(set, index, probes, vendor);
    return table && DecodeProcessorCaches(*table, vendor, info);
}

}  // namespace stovix
