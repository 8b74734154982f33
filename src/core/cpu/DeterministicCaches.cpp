#include "core/cpu/DeterministicCaches.h"

#include "core/cpu/VendorCode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stovix {
namespace {

constexpr std::uint32_t kTopologyExtensionsBit = 1u << 22;  // 0x80000001 ECX

enum CacheType : std::uint32_t { kNull = 0, kData = 1, kInstruction = 2, kUnified = 3 };

struct Cache {
    std::uint32_t size = 0;
    std::uint32_t line = 0;
    std::int32_t ways = 0;
};

// Leaf 4 and 0x8000001D share one layout: type and level in EAX, ways, partitions and line size
// in EBX, sets in ECX, each stored minus one.
Cache DecodeDescriptor(const CpuidLeaf& leaf)
{
    const std::uint64_t ways = (leaf.ebx >> 22) + 1;
    const std::uint64_t partitions = ((leaf.ebx >> 12) & 0x3ff) + 1;
    const std::uint64_t line = (leaf.ebx & 0xfff) + 1;
    const std::uint64_t sets = std::uint64_t{leaf.ecx} + 1;
    Cache cache;
    cache.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(ways * partitions * line * sets, UINT32_MAX));
    cache.line = static_cast<std::uint32_t>(line);
    cache.ways = (leaf.eax & (1u << 9)) ? -1 : static_cast<std::int32_t>(ways);
    return cache;
}

bool FromDescriptors(const std::vector<CpuidLeaf>& leaves, CacheInfo& info)
{
    bool unifiedL1 = false;
    bool found = false;
    for (const CpuidLeaf& leaf : leaves) {
        const std::uint32_t type = leaf.eax & 0x1f;
        const std::uint32_t level = (leaf.eax >> 5) & 0x7;
        const Cache cache = DecodeDescriptor(leaf);
        if (level == 1 && (type == kData || type == kUnified)) {
            info.l1DataSize = cache.size;
            info.l1DataLine = cache.line;
            info.l1DataWays = cache.ways;
            unifiedL1 = unifiedL1 || type == kUnified;
        } else if (level == 1 && type == kInstruction) {
            info.l1InstructionSize = cache.size;
            info.l1InstructionLine = cache.line;
            info.l1InstructionWays = cache.ways;
        } else if (level == 2 && (type == kUnified || type == kData)) {
            info.l2Size = cache.size;
            info.l2Line = cache.line;
            info.l2Ways = cache.ways;
        } else {
            continue;
        }
        found = true;
    }
    info.l1Unified = unifiedL1 && info.l1InstructionSize == 0;
    info.l2Present = true;
    return found;
}

// The L2 associativity code of 0x80000006 ECX bits 12-15 as ways (0: disabled; 0xF: fully).
std::int32_t AmdL2Ways(std::uint32_t code)
{
    constexpr std::int32_t kWays[16] = {0, 1, 2, 3, 4, 6, 8, 0, 16, 0, 32, 48, 64, 96, 128, -1};
    return kWays[code & 0xf];
}

bool FromAmdLegacyLeaves(const CpuidTable& table, CacheInfo& info)
{
    if (table.HighestExtendedLeaf() < 0x80000005)
        return false;
    const CpuidLeaf& l1 = table.Leaf(0x80000005);
    const auto l1Cache = [](std::uint32_t word) {
        const std::uint32_t ways = (word >> 16) & 0xff;
        return Cache{(word >> 24) * 1024, word & 0xff, ways == 0xff ? -1 : static_cast<std::int32_t>(ways)};
    };
    const Cache data = l1Cache(l1.ecx);
    const Cache instruction = l1Cache(l1.edx);
    info.l1DataSize = data.size;
    info.l1DataLine = data.line;
    info.l1DataWays = data.ways;
    info.l1InstructionSize = instruction.size;
    info.l1InstructionLine = instruction.line;
    info.l1InstructionWays = instruction.ways;
    if (table.HighestExtendedLeaf() >= 0x80000006) {
        const std::uint32_t l2 = table.Leaf(0x80000006).ecx;
        info.l2Size = (l2 >> 16) * 1024;
        info.l2Line = l2 & 0xff;
        info.l2Ways = AmdL2Ways((l2 >> 12) & 0xf);
    }
    info.l1Unified = false;
    info.l2Present = true;
    return !info.NoCacheFound();
}

}  // namespace

bool DecodeDeterministicCaches(const CpuidTable& table, int vendor, CacheInfo& info)
{
    info = {};
    if (vendor == vendor::kIntel)
        return FromDescriptors(table.SubLeaves(CpuidTable::kIntelCacheLeaf), info);
    if (vendor != vendor::kAmd)
        return false;
    if ((table.Leaf(0x80000001).ecx & kTopologyExtensionsBit) &&
        FromDescriptors(table.SubLeaves(CpuidTable::kAmdCacheLeaf), info))
        return true;
    info = {};
    return FromAmdLegacyLeaves(table, info);
}

}  // namespace stovix
