/*
 * Turns a processor's CPUID cache leaves into one CacheInfo record. The vendor picks the path:
 * Intel goes through the leaf 4 descriptors, while AMD tries the 0x8000001D descriptors first and
 * falls back to the older packed words of 0x80000005 and 0x80000006. Each path decodes a leaf or
 * word into size, line and ways and stores them in the fields of its level. Both public decoders
 * reset the record before filling it.
 */
#include "core/cpu/DeterministicCaches.h"

#include "core/cpu/VendorCode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stovix {
namespace {

constexpr std::uint32_t kTopologyExtensionsBit = 1u << 22;  // 0x80000001 ECX

// The values are those of the type field in EAX bits 0 to 4 and are compared with it directly, so
// they cannot be renumbered.
enum CacheType : std::uint32_t { kNull = 0, kData = 1, kInstruction = 2, kUnified = 3 };

// Ways of -1 mean fully associative.
struct Cache {
    std::uint32_t size = 0;
    std::uint32_t line = 0;
    std::int32_t ways = 0;
};

// A plain cast would turn exactly 4 GB into 0; here it becomes 0xFFFFFFFF.
std::uint32_t ClampedSize(std::uint64_t bytes)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, UINT32_MAX));
}

// Leaf 4 and 0x8000001D share one layout: type and level in EAX, ways, partitions and line size
// in EBX, sets in ECX, each stored minus one.
Cache DecodeDescriptor(const CpuidLeaf& leaf)
{
    // Example: EBX 0x01C0003F and ECX 63 give 8 ways, 1 partition, 64-byte lines and 64 sets, so
    // 32768 bytes.
    const std::uint64_t ways = (leaf.ebx >> 22) + 1;
    const std::uint64_t partitions = ((leaf.ebx >> 12) & 0x3ff) + 1;
    const std::uint64_t line = (leaf.ebx & 0xfff) + 1;
    // ECX is widened before the addition, since 0xFFFFFFFF plus one would wrap to 0 in 32 bits.
    const std::uint64_t sets = std::uint64_t{leaf.ecx} + 1;
    Cache cache;
    cache.size = ClampedSize(ways * partitions * line * sets);
    cache.line = static_cast<std::uint32_t>(line);
    cache.ways = (leaf.eax & (1u << 9)) ? -1 : static_cast<std::int32_t>(ways);
    return cache;
}

void Store(const Cache& cache, std::uint32_t& size, std::uint32_t& line, std::int32_t& ways)
{
    size = cache.size;
    line = cache.line;
    ways = cache.ways;
}

// Expects a freshly reset record, because it writes only the levels it meets. Where two
// descriptors give the same level and kind, the later one overwrites the earlier.
bool FromDescriptors(const std::vector<CpuidLeaf>& leaves, CacheInfo& info)
{
    bool unifiedL1 = false;
    bool found = false;
    for (const CpuidLeaf& leaf : leaves) {
        const std::uint32_t type = leaf.eax & 0x1f;
        const std::uint32_t level = (leaf.eax >> 5) & 0x7;
        const bool dataOrUnified = type == kData || type == kUnified;
        const Cache cache = DecodeDescriptor(leaf);
        if (level == 1 && dataOrUnified) {
            Store(cache, info.l1DataSize, info.l1DataLine, info.l1DataWays);
            unifiedL1 = unifiedL1 || type == kUnified;
        } else if (level == 1 && type == kInstruction) {
            Store(cache, info.l1InstructionSize, info.l1InstructionLine, info.l1InstructionWays);
        } else if (level == 2 && dataOrUnified) {
            Store(cache, info.l2Size, info.l2Line, info.l2Ways);
        } else if (level == 3 && dataOrUnified) {
            Store(cache, info.l3Size, info.l3Line, info.l3Ways);
        } else {
            // Null entries, levels above 3 and instruction caches beyond level 1 are skipped and
            // do not count as found.
            continue;
        }
        found = true;
    }
    // Decided after the loop, because the instruction cache may be described after the data cache.
    info.l1Unified = unifiedL1 && info.l1InstructionSize == 0;
    info.l2Present = true;
    info.l3Present = true;
    return found;
}

// Size in KB in the top byte, ways in the next (0xFF fully associative), line size low.
Cache L1Cache(std::uint32_t word)
{
    const std::uint32_t ways = (word >> 16) & 0xff;
    // Example: 0x40020140 gives 65536 bytes, 64-byte lines and 2 ways.
    return {(word >> 24) * 1024, word & 0xff, ways == 0xff ? -1 : static_cast<std::int32_t>(ways)};
}

}  // namespace

std::int32_t AmdAssociativityWays(std::uint32_t code)
{
    constexpr std::int32_t kWays[16] = {0, 1, 2, 3, 4, 6, 8, 0, 16, 0, 32, 48, 64, 96, 128, -1};
    // Callers pass the register shifted right by 12 with higher bits still set, so the mask keeps
    // the index within 0 to 15. Code 6 gives 8 ways, code 8 gives 16.
    return kWays[code & 0xf];
}

bool DecodeExtendedCacheLeaves(const CpuidTable& table, CacheInfo& info)
{
    info = {};
    if (table.HighestExtendedLeaf() < 0x80000005)
        return false;
    const CpuidLeaf& l1 = table.Leaf(0x80000005);
    Store(L1Cache(l1.ecx), info.l1DataSize, info.l1DataLine, info.l1DataWays);
    Store(L1Cache(l1.edx), info.l1InstructionSize, info.l1InstructionLine, info.l1InstructionWays);
    if (table.HighestExtendedLeaf() >= 0x80000006) {
        const CpuidLeaf& leaf = table.Leaf(0x80000006);
        // L2: size in KB in the top half; L3: size in 512 KB units in bits 18-31. Both keep
        // their associativity code in bits 12-15 and their line size in the low byte.
        Store({(leaf.ecx >> 16) * 1024, leaf.ecx & 0xff, AmdAssociativityWays(leaf.ecx >> 12)}, info.l2Size,
              info.l2Line, info.l2Ways);
        // The 14-bit count can reach almost 8 GB, so the product is formed in 64 bits and clamped.
        // A count of 64 gives 32 MB.
        Store({ClampedSize(std::uint64_t{leaf.edx >> 18} * 512 * 1024), leaf.edx & 0xff,
               AmdAssociativityWays(leaf.edx >> 12)},
              info.l3Size, info.l3Line, info.l3Ways);
    }
    info.l1Unified = false;
    info.l2Present = true;
    info.l3Present = true;
    return true;
}

bool DecodeDeterministicCaches(const CpuidTable& table, int vendor, CacheInfo& info)
{
    info = {};
    if (vendor == vendor::kIntel)
        return FromDescriptors(table.SubLeaves(CpuidTable::kIntelCacheLeaf), info);
    if (vendor != vendor::kAmd)
        return false;
    // If the descriptors yield nothing, control falls through to the older leaves, whose decoder
    // resets the record again.
    if ((table.Leaf(0x80000001).ecx & kTopologyExtensionsBit) &&
        FromDescriptors(table.SubLeaves(CpuidTable::kAmdCacheLeaf), info))
        return true;
    return DecodeExtendedCacheLeaves(table, info) && !info.NoCacheFound();
}

}  // namespace stovix
