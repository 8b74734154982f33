/*
 * Maps leaf-2 descriptor bytes to cache fields through one table that serves two records.
 * Leaf2DescriptorBytes unpacks the four registers, and the caller hands each byte to
 * ApplyCacheDescriptor for the naming record or to ApplyDetailedCacheDescriptor for the displayed
 * one. Both find the row by descriptor and vendor and share the setters, so a later byte for the
 * same level replaces an earlier one. Neither clears the record, which the caller has to prepare.
 */
#include "core/cpu/CacheDescriptors.h"

#include "core/cpu/VendorCode.h"

namespace stovix {
namespace {

using enum CacheLevel;
using vendor::kCyrix;
using vendor::kIntel;

// Row sizes are in bytes: 1536 * kKB is 1572864.
constexpr std::uint32_t kKB = 1024;
constexpr std::uint32_t kMB = 1024 * 1024;

// The cache descriptors of Intel's leaf-2 table (the processor identification manuals, older
// sectored L2 descriptors 0x39-0x3E included; TLB, trace-cache and prefetch descriptors describe
// no cache here), and Cyrix's unified first level.
constexpr CacheDescriptorRow kRows[] = {
    {0x06, kIntel, L1Instruction, 8 * kKB, 32, 4, false, true},
    {0x08, kIntel, L1Instruction, 16 * kKB, 32, 4, false, true},
    {0x09, kIntel, L1Instruction, 32 * kKB, 64, 4, false, false},
    {0x0A, kIntel, L1Data, 8 * kKB, 32, 2, false, true},
    {0x0C, kIntel, L1Data, 16 * kKB, 32, 4, false, true},
    {0x0D, kIntel, L1Data, 16 * kKB, 64, 4, false, false},
    {0x0E, kIntel, L1Data, 24 * kKB, 64, 6, false, false},
    {0x1D, kIntel, L2, 128 * kKB, 64, 2, false, false},
    {0x21, kIntel, L2, 256 * kKB, 64, 8, false, false},
    {0x22, kIntel, L3, 512 * kKB, 64, 4, false, false},
    {0x23, kIntel, L3, 1 * kMB, 64, 8, false, false},
    {0x24, kIntel, L2, 1 * kMB, 64, 16, false, false},
    {0x25, kIntel, L3, 2 * kMB, 64, 8, false, false},
    {0x29, kIntel, L3, 4 * kMB, 64, 8, false, false},
    {0x2C, kIntel, L1Data, 32 * kKB, 64, 8, false, false},
    {0x30, kIntel, L1Instruction, 32 * kKB, 64, 8, false, false},
    {0x39, kIntel, L2, 128 * kKB, 64, 4, false, false},
    {0x3A, kIntel, L2, 192 * kKB, 64, 6, false, false},
    {0x3B, kIntel, L2, 128 * kKB, 64, 2, false, false},
    {0x3C, kIntel, L2, 256 * kKB, 64, 4, false, false},
    {0x3D, kIntel, L2, 384 * kKB, 64, 6, false, false},
    {0x3E, kIntel, L2, 512 * kKB, 64, 4, false, false},
    {0x40, kIntel, NoL2OrL3, 0, 0, 0, false, true},
    {0x41, kIntel, L2, 128 * kKB, 32, 4, false, true},
    {0x42, kIntel, L2, 256 * kKB, 32, 4, false, true},
    {0x43, kIntel, L2, 512 * kKB, 32, 4, false, true},
    {0x44, kIntel, L2, 1 * kMB, 32, 4, false, true},
    {0x45, kIntel, L2, 2 * kMB, 32, 4, false, true},
    {0x46, kIntel, L3, 4 * kMB, 64, 4, false, false},
    {0x47, kIntel, L3, 8 * kMB, 64, 8, false, false},
    {0x48, kIntel, L2, 3 * kMB, 64, 12, false, false},
    {0x49, kIntel, L2OrXeonMpL3, 4 * kMB, 64, 16, false, false},
    {0x4A, kIntel, L3, 6 * kMB, 64, 12, false, false},
    {0x4B, kIntel, L3, 8 * kMB, 64, 16, false, false},
    {0x4C, kIntel, L3, 12 * kMB, 64, 12, false, false},
    {0x4D, kIntel, L3, 16 * kMB, 64, 16, false, false},
    {0x4E, kIntel, L2, 6 * kMB, 64, 24, false, false},
    {0x60, kIntel, L1Data, 16 * kKB, 64, 8, false, false},
    {0x66, kIntel, L1Data, 8 * kKB, 64, 4, false, false},
    {0x67, kIntel, L1Data, 16 * kKB, 64, 4, false, false},
    {0x68, kIntel, L1Data, 32 * kKB, 64, 4, false, false},
    {0x78, kIntel, L2, 1 * kMB, 64, 4, false, false},
    {0x79, kIntel, L2, 128 * kKB, 64, 8, false, false},
    {0x7A, kIntel, L2, 256 * kKB, 64, 8, false, false},
    {0x7B, kIntel, L2, 512 * kKB, 64, 8, false, false},
    {0x7C, kIntel, L2, 1 * kMB, 64, 8, false, false},
    {0x7D, kIntel, L2, 2 * kMB, 64, 8, false, false},
    {0x7F, kIntel, L2, 512 * kKB, 64, 2, false, false},
    {0x80, kIntel, L2, 512 * kKB, 64, 8, false, false},
    {0x82, kIntel, L2, 256 * kKB, 32, 8, false, false},
    {0x83, kIntel, L2, 512 * kKB, 32, 8, false, false},
    {0x84, kIntel, L2, 1 * kMB, 32, 8, false, false},
    {0x85, kIntel, L2, 2 * kMB, 32, 8, false, false},
    {0x86, kIntel, L2, 512 * kKB, 64, 4, false, false},
    {0x87, kIntel, L2, 1 * kMB, 64, 8, false, false},
    {0xD0, kIntel, L3, 512 * kKB, 64, 4, false, false},
    {0xD1, kIntel, L3, 1 * kMB, 64, 4, false, false},
    {0xD2, kIntel, L3, 2 * kMB, 64, 4, false, false},
    {0xD6, kIntel, L3, 1 * kMB, 64, 8, false, false},
    {0xD7, kIntel, L3, 2 * kMB, 64, 8, false, false},
    {0xD8, kIntel, L3, 4 * kMB, 64, 8, false, false},
    {0xDC, kIntel, L3, 1536 * kKB, 64, 12, false, false},
    {0xDD, kIntel, L3, 3 * kMB, 64, 12, false, false},
    {0xDE, kIntel, L3, 6 * kMB, 64, 12, false, false},
    {0xE2, kIntel, L3, 2 * kMB, 64, 16, false, false},
    {0xE3, kIntel, L3, 4 * kMB, 64, 16, false, false},
    {0xE4, kIntel, L3, 8 * kMB, 64, 16, false, false},
    {0xEA, kIntel, L3, 12 * kMB, 64, 24, false, false},
    {0xEB, kIntel, L3, 18 * kMB, 64, 24, false, false},
    {0xEC, kIntel, L3, 24 * kMB, 64, 24, false, false},
    {0xFF, kIntel, SeeLeaf4, 0, 0, 0, false, false},
    {0x80, kCyrix, L1Data, 16 * kKB, 16, 4, true, true},
};

// The vendor is part of the key because 0x80 stands in the table twice: a 512 KB L2 for kIntel and
// a 16 KB unified L1 for kCyrix. The first match wins, so a second row with the same pair would
// never be reached. Null is an ordinary result, for instance for the zero bytes that fill unused
// places.
const CacheDescriptorRow* FindRow(std::uint8_t descriptor, int vendorCode)
{
    for (const CacheDescriptorRow& row : kRows)
        if (row.descriptor == descriptor && row.vendor == vendorCode)
            return &row;
    return nullptr;
}

// Any row that is not L1Instruction goes to the data fields, which is also where a unified first
// level belongs.
void SetL1(const CacheDescriptorRow& row, CacheInfo& info)
{
    if (row.level == L1Instruction) {
        info.l1InstructionSize = row.size;
        info.l1InstructionLine = row.line;
        info.l1InstructionWays = row.ways;
    } else {
        info.l1DataSize = row.size;
        info.l1DataLine = row.line;
        info.l1DataWays = row.ways;
    }
    // Replaces the true that the leaf-2 decoders start with: 0x06 and 0x0A together give 8 KB of
    // instruction cache, 8 KB of data cache and l1Unified false.
    info.l1Unified = row.l1Unified;
}

// Overwrites all L2 fields at once, so a row of zeros also erases an L2 set by an earlier
// descriptor.
void SetL2(const CacheDescriptorRow& row, CacheInfo& info)
{
    info.l2Size = row.size;
    info.l2Line = row.line;
    info.l2Ways = row.ways;
    info.l2Present = true;
}

// Reached only from the detailed decoding, since no naming row describes an L3.
void SetL3(const CacheDescriptorRow& row, CacheInfo& info)
{
    info.l3Size = row.size;
    info.l3Line = row.line;
    info.l3Ways = row.ways;
    info.l3Present = true;
}

}  // namespace

std::array<std::uint8_t, 16> Leaf2DescriptorBytes(const CpuidLeaf& leaf, bool validOnly)
{
    const std::uint32_t words[] = {leaf.eax & 0xffffff00u, leaf.ebx, leaf.ecx, leaf.edx};
    // Puts the masked low byte of EAX last: EAX 0x03020101 gives 01, 02, 03, 00.
    const std::size_t eaxOrder[] = {1, 2, 3, 0};
    // Starts as zeros, so the four places of a skipped register match no row.
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t w = 0; w < 4; ++w) {
        // Tested per register: one without descriptors drops its own four bytes and the others
        // still count.
        if (validOnly && (words[w] & 0x80000000u))
            continue;
        // Register w fills places 4w to 4w + 3, so EBX 0x00000043 puts 0x43 in place 4 and zeros
        // in places 5 to 7.
        for (std::size_t b = 0; b < 4; ++b)
            bytes[4 * w + b] = static_cast<std::uint8_t>(words[w] >> (8 * (w == 0 ? eaxOrder[b] : b)));
    }
    return bytes;
}

void ApplyCacheDescriptor(std::uint8_t descriptor, int vendorCode, CacheInfo& info)
{
    const CacheDescriptorRow* row = FindRow(descriptor, vendorCode);
    // A known row may still not count here: 0x2C describes a 32 KB L1 data cache, but leaves this
    // record as it was.
    if (!row || !row->naming)
        return;
    // The else branch relies on the naming rows holding only L1, L2 and NoL2OrL3. An L3 row marked
    // as naming would end up in the L1 data fields.
    if (row->level == L2 || row->level == NoL2OrL3)  // 0x40: size, line and ways 0
        SetL2(*row, info);
    else
        SetL1(*row, info);
}

// The result does not report success: an unknown descriptor and an applied one both return false.
// True only tells the caller to consult the processor's own description.
bool ApplyDetailedCacheDescriptor(std::uint8_t descriptor, int vendorCode, bool xeonMp, CacheInfo& info)
{
    const CacheDescriptorRow* row = FindRow(descriptor, vendorCode);
    if (!row)
        return false;
    switch (row->level) {
    case L1Instruction:
    case L1Data: SetL1(*row, info); break;
    case L2: SetL2(*row, info); break;
    case L3: SetL3(*row, info); break;
    // The size, line and ways are the same either way (4 MB, 64 bytes, 16 ways); xeonMp only
    // chooses the level.
    case L2OrXeonMpL3: xeonMp ? SetL3(*row, info) : SetL2(*row, info); break;
    // Makes the order of 0x40 irrelevant: 0x43 before or after it leaves a 512 KB L2, whereas the
    // naming record loses that L2 when 0x40 comes last.
    case NoL2OrL3: break;
    // Whatever earlier descriptors set stays in the record; the caller decides whether to replace
    // it.
    case SeeLeaf4: return true;
    }
    return false;
}

}  // namespace stovix
