/*
 * Checks the classic decoding of CPUID cache data into a CacheInfo, the fallbacks for newer
 * processors, and the texts made from the record. Tests load a recording, replace single leaves
 * where needed, and mostly compare the whole record with one built by Record and WithL3.
 * DecodeCacheInfo is tested on its own first, then GetCacheInfo, which may turn to leaf 4 or AMD's
 * own leaves when the classic result holds no cache. Sizes and lines are in bytes; ways of -1 mean
 * fully associative, and 0 means none or not given.
 */
#include "CpuTestSupport.h"
#include "core/cpu/CacheDecoding.h"
#include "core/cpu/CacheTexts.h"
#include "core/cpu/DeterministicCaches.h"
#include "core/cpu/VendorCode.h"

#include <gtest/gtest.h>
#include <ostream>

namespace stovix {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// CacheInfo and not in the unnamed one below. Each cache prints as size/line/ways.
void PrintTo(const CacheInfo& c, std::ostream* out)
{
    *out << "{unified " << c.l1Unified << ", L2 present " << c.l2Present << ", L1D " << c.l1DataSize << "/"
         << c.l1DataLine << "/" << c.l1DataWays << ", L1I " << c.l1InstructionSize << "/" << c.l1InstructionLine << "/"
         << c.l1InstructionWays << ", L2 " << c.l2Size << "/" << c.l2Line << "/" << c.l2Ways << ", L3 present "
         << c.l3Present << ", L3 " << c.l3Size << "/" << c.l3Line << "/" << c.l3Ways << "}";
}

namespace {

// Member order matters for the braced values in the tests: {16384, 32, 4} is 16 KB with 32-byte
// lines and 4 ways.
struct Cache {
    std::uint32_t size;
    std::uint32_t line;
    std::int32_t ways;
};

// Leaves the L3 fields at their defaults, so a comparison with this record also demands that the
// decoder did not report an L3.
CacheInfo Record(bool unified, bool l2Present, Cache data, Cache code, Cache l2)
{
    CacheInfo info;
    info.l1Unified = unified;
    info.l2Present = l2Present;
    info.l1DataSize = data.size;
    info.l1DataLine = data.line;
    info.l1DataWays = data.ways;
    info.l1InstructionSize = code.size;
    info.l1InstructionLine = code.line;
    info.l1InstructionWays = code.ways;
    info.l2Size = l2.size;
    info.l2Line = l2.line;
    info.l2Ways = l2.ways;
    return info;
}

// `info` with its L3 fields present and set to `l3`.
CacheInfo WithL3(CacheInfo info, Cache l3)
{
    info.l3Present = true;
    info.l3Size = l3.size;
    info.l3Line = l3.line;
    info.l3Ways = l3.ways;
    return info;
}

constexpr Cache kNone{0, 0, 0};

// A leaf-2 answer whose only descriptors are `edx` (low byte first).
CpuidDump Leaf2(const char* vendorDump, std::uint32_t edx, std::uint32_t eax = 0x00000001)
{
    CpuidDump dump = test::LoadDump(vendorDump);
    test::SetLeaf(dump, 2, eax, 0, 0, edx);
    return dump;
}

bool Decode(const CpuidDump& dump, int vendorCode, CacheInfo& info)
{
    const std::optional<CpuidTable> table = dump.Table();
    EXPECT_TRUE(table);
    // A missing table has been reported above and counts as a failed decode, so the empty optional
    // is not dereferenced.
    return table && DecodeCacheInfo(*table, vendorCode, info);
}

TEST(CacheDecoding, Leaf2DescriptorsInOrder)
{
    struct Case {
        const char* name;
        const char* dump;
        int vendor;
        std::uint32_t edx;
        CacheInfo expected;
    };
    // Without an L1 descriptor the record stays unified. In 0x40064543 the bytes arrive as 0x43,
    // 0x45, 0x06, 0x40: L2 becomes 512 KB, then 2 MB, L1 instruction becomes 8 KB and ends the
    // unified state, and 0x40 finally empties L2.
    const Case cases[] = {
        {"0x41, 0x08, 0x0C", "intel-pentium-ii.txt", vendor::kIntel, 0x000c0841,
         Record(false, true, {16384, 32, 4}, {16384, 32, 4}, {131072, 32, 4})},
        {"0x40 alone", "intel-pentium-ii.txt", vendor::kIntel, 0x00000040, Record(true, true, kNone, kNone, kNone)},
        {"a later descriptor overwrites", "intel-pentium-ii.txt", vendor::kIntel, 0x40064543,
         Record(false, true, kNone, {8192, 32, 4}, kNone)},
        {"0x0A, 0x06, 0x45", "intel-pentium-ii.txt", vendor::kIntel, 0x0045060a,
         Record(false, true, {8192, 32, 2}, {8192, 32, 4}, {2097152, 32, 4})},
        {"Cyrix 0x80", "cyrix-mediagx-mmx.txt", vendor::kCyrix, 0x00007080,
         Record(true, true, {16384, 16, 4}, kNone, kNone)},
        {"Cyrix 0x80 after Intel L1 descriptors", "cyrix-mediagx-mmx.txt", vendor::kCyrix, 0x00800c08,
         Record(true, true, {16384, 16, 4}, kNone, kNone)},
        {"Intel descriptors on a Cyrix", "cyrix-mediagx-mmx.txt", vendor::kCyrix, 0x000c0841,
         Record(true, true, kNone, kNone, kNone)},
        {"Cyrix descriptor on an Intel", "intel-pentium-ii.txt", vendor::kIntel, 0x00000080,
         Record(true, true, kNone, kNone, kNone)},
        {"neither Intel nor Cyrix", "idt-winchip-c6.txt", vendor::kCentaur, 0x000c0841,
         Record(true, true, kNone, kNone, kNone)},
    };
    for (const Case& c : cases) {
        CpuidDump dump = Leaf2(c.dump, c.edx);
        // Sets the highest standard leaf to 2 while keeping the vendor registers, so leaf 2 is
        // within range whatever limit the recording reports.
        test::SetLeaf(dump, 0, 2, dump.Get(0).ebx, dump.Get(0).ecx, dump.Get(0).edx);
        CacheInfo info;
        EXPECT_TRUE(Decode(dump, c.vendor, info)) << c.name;
        EXPECT_EQ(info, c.expected) << c.name;
    }
}

TEST(CacheDecoding, Leaf2ScansEaxFromItsSecondByteThenEbxEcxEdx)
{
    CpuidDump dump = test::LoadDump("intel-pentium-ii.txt");
    // The call count 0x01 is no descriptor; bit 31 of a register is not examined.
    test::SetLeaf(dump, 2, 0x43080c01, 0x00000006, 0x80000041, 0x0000000a);
    CacheInfo info;
    ASSERT_TRUE(Decode(dump, vendor::kIntel, info));
    // EAX gives 16 KB L1 data (0x0C), 16 KB L1 instruction (0x08) and 512 KB L2 (0x43). EBX then
    // replaces L1 instruction with 8 KB, ECX replaces L2 with 128 KB despite its bit 31, and EDX
    // replaces L1 data with 8 KB, so the expected values depend on the register order.
    EXPECT_EQ(info, Record(false, true, {8192, 32, 2}, {8192, 32, 4}, {131072, 32, 4}));
}

TEST(CacheDecoding, Leaf2NeedsACallCountOfOne)
{
    for (std::uint32_t count : {0u, 2u}) {
        CacheInfo info;
        // A leftover value shows that a failed decode clears the record instead of leaving it as
        // it was.
        info.l2Size = 99;
        EXPECT_FALSE(Decode(Leaf2("intel-pentium-ii.txt", 0x0c040843, count), vendor::kIntel, info));
        EXPECT_EQ(info, CacheInfo{}) << count;
    }
}

TEST(CacheDecoding, ExtendedLeaves)
{
    CacheInfo info;
    ASSERT_TRUE(Decode(test::LoadDump("amd-athlon.txt"), vendor::kAmd, info));
    EXPECT_EQ(info, Record(false, true, {65536, 64, 2}, {65536, 64, 2}, {524288, 64, 2}));

    // Without 0x80000006 the L2 fields stay 0 but are present.
    ASSERT_TRUE(Decode(test::LoadDump("amd-k6-2.txt"), vendor::kAmd, info));
    // The record still held the Athlon's 512 KB L2, so this also shows that old values are cleared
    // before decoding.
    EXPECT_EQ(info, Record(false, true, {32768, 32, 2}, {32768, 32, 2}, kNone));

    // Associativity code 6 is kept as the number 6; 0xFF and 0xF mean fully associative.
    CpuidDump dump = test::LoadDump("amd-athlon.txt");
    test::SetLeaf(dump, 0x80000005, 0, 0, 0x40ff0140, 0x40020140);
    // ECX packs the size in KB into bits 16-31, the associativity code into bits 12-15 and the
    // line size into the low byte: 0x01006140 is 256 KB, code 6, 64 bytes.
    test::SetLeaf(dump, 0x80000006, 0, 0, 0x01006140, 0);
    ASSERT_TRUE(Decode(dump, vendor::kAmd, info));
    EXPECT_EQ(info.l1DataWays, -1);
    EXPECT_EQ(info.l2Ways, 6);
    EXPECT_EQ(FormatCacheTexts(info)[cache_text::kL2Ways], "6 ways");
    test::SetLeaf(dump, 0x80000006, 0, 0, 0x0100f140, 0);
    ASSERT_TRUE(Decode(dump, vendor::kAmd, info));
    EXPECT_EQ(info.l2Ways, -1);

    // Below leaf 2 and without 0x80000005 there is no record.
    EXPECT_FALSE(Decode(test::LoadDump("intel-pentium.txt"), vendor::kIntel, info));
}

TEST(GetCacheInfo, FailsWithoutCacheInformationAndClearsTheRecord)
{
    CacheInfo info;
    info.l1DataSize = 1;
    EXPECT_FALSE(GetCacheInfo(test::SetOf("intel-pentium-mmx.txt"), 0, info, test::Fixed()));
    EXPECT_EQ(info, CacheInfo{});
    EXPECT_FALSE(GetCacheInfo(test::SetWithoutCpuid(4, 2), 0, info, test::Fixed()));
    // The set is built from one recording, so index 1 fails although the recording itself has
    // cache descriptors.
    EXPECT_FALSE(GetCacheInfo(test::SetOf("intel-pentium-ii.txt"), 1, info, test::Fixed()));
}

TEST(GetCacheInfo, OldProcessorsKeepTheClassicDecodingEvenWhenItFindsNothing)
{
    struct Case {
        const char* dump;
        CacheInfo expected;
    };
    const Case cases[] = {
        {"intel-pentium-pro.txt", Record(false, true, {8192, 32, 2}, {8192, 32, 4}, {262144, 32, 4})},
        {"intel-celeron-covington.txt", Record(false, true, {16384, 32, 4}, {16384, 32, 4}, kNone)},
        {"intel-pentium-4.txt", Record(true, true, kNone, kNone, kNone)},  // no leaf 4 to fall back on
        {"cyrix-mediagx-mmx.txt", Record(true, true, {16384, 16, 4}, kNone, kNone)},
    };
    for (const Case& c : cases) {
        CacheInfo info;
        // Success means that the query ran, not that a cache was found: the Pentium 4's
        // descriptors are unknown to the classic table, yet the call returns true with empty
        // sizes.
        EXPECT_TRUE(GetCacheInfo(test::SetOf(c.dump), 0, info, test::Fixed())) << c.dump;
        EXPECT_EQ(info, c.expected) << c.dump;
    }
}

TEST(GetCacheInfo, CurrentIntelProcessorsFallBackOnLeaf4)
{
    CacheInfo info;
    ASSERT_TRUE(GetCacheInfo(test::SetOf("intel-core-i7-2600.txt"), 0, info, test::Fixed()));
    EXPECT_EQ(info, WithL3(Record(false, true, {32768, 64, 8}, {32768, 64, 8}, {262144, 64, 8}), {8388608, 64, 16}));

    // A leaf-2 descriptor the classic table knows keeps the classic result.
    CpuidDump dump = test::LoadDump("intel-core-i7-2600.txt");
    test::SetLeaf(dump, 2, 0x00000001, 0, 0, 0x00000041);
    ASSERT_TRUE(GetCacheInfo(test::SetOf(dump), 0, info, test::Fixed()));
    // Descriptor 0x41 sets just the L2, so the L1 stays unified and empty. The fallback is all or
    // nothing: the L1 and L3 of leaf 4 are not merged in.
    EXPECT_EQ(info, Record(true, true, kNone, kNone, {131072, 32, 4}));
}

TEST(GetCacheInfo, CurrentAmdProcessorsFallBackOnTheirOwnLeaves)
{
    CacheInfo info;
    // Leaf 2 is empty and there are no topology extensions: 0x80000005 and 0x80000006, with
    // the L2 associativity code 6 read as 8 ways.
    ASSERT_TRUE(GetCacheInfo(test::SetOf("build-machine-amd.txt"), 0, info, test::Fixed()));
    // The L3 size field counts units of 512 KB, so 1016 units make 508 MB. The 0 ways say that no
    // associativity is given for it.
    EXPECT_EQ(info, WithL3(Record(false, true, {49152, 64, 12}, {32768, 64, 8}, {1048576, 64, 8}),
                           {1016 * 512 * 1024, 64, 0}));

    // Cache descriptors in 0x8000001D count only where topology extensions are reported.
    CpuidDump dump = test::LoadDump("build-machine-amd.txt");
    // EAX holds the type in bits 0-4 and the level in bits 5-7. The other fields are stored minus
    // one: EBX gives 7 + 1 ways and 63 + 1 bytes per line, ECX gives 63 + 1 sets, and 8 * 64 * 64
    // is 32768 bytes.
    dump.Set(0x8000001D, 0, {0x00000121, 0x01c0003f, 0x0000003f, 0});  // L1 data 32 KB 8-way
    dump.Set(0x8000001D, 1, {0x00000122, 0x01c0003f, 0x0000003f, 0});  // L1 code 32 KB 8-way
    dump.Set(0x8000001D, 2, {0x00000143, 0x01c0003f, 0x000007ff, 0});  // L2 1 MB 8-way
    dump.Set(0x8000001D, 3, {0x00000163, 0x03c0003f, 0x00007fff, 0});  // L3
    ASSERT_TRUE(GetCacheInfo(test::SetOf(dump), 0, info, test::Fixed()));
    // Still the 48 KB from 0x80000005: the new descriptors are ignored until bit 22 of ECX in leaf
    // 0x80000001 is set below.
    EXPECT_EQ(info.l1DataSize, 49152u);
    CpuidRegs extended = dump.Get(0x80000001);
    extended.ecx |= 1u << 22;
    dump.Set(0x80000001, 0, extended);
    ASSERT_TRUE(GetCacheInfo(test::SetOf(dump), 0, info, test::Fixed()));
    EXPECT_EQ(info, WithL3(Record(false, true, {32768, 64, 8}, {32768, 64, 8}, {1048576, 64, 8}), {33554432, 64, 16}));
}

TEST(DeterministicCaches, UnifiedAndFullyAssociativeDescriptors)
{
    CpuidDump dump = test::LoadDump("intel-core-i7-2600.txt");
    // Bit 9 of EAX marks full associativity. The ways field still says 4 and is needed for the
    // size, 4 * 64 * 64 = 16384, but the record gets -1.
    dump.Set(4, 0, {0x00000223, 0x00c0003f, 0x0000003f, 0});  // L1 unified, fully associative
    dump.Set(4, 1, {0x00000043, 0x01c0003f, 0x000001ff, 0});
    // Type 0 ends the list. The recording's own L3 after it is not reached, which is why L3 is
    // expected as present with size 0.
    dump.Set(4, 2, {0, 0, 0, 0});
    CacheInfo info;
    ASSERT_TRUE(DecodeDeterministicCaches(*dump.Table(), vendor::kIntel, info));
    EXPECT_EQ(info, WithL3(Record(true, true, {16384, 64, -1}, kNone, {262144, 64, 8}), kNone));
    // Another vendor's leaf 4 is not read.
    EXPECT_FALSE(DecodeDeterministicCaches(*dump.Table(), vendor::kCentaur, info));
}

TEST(CacheTexts, Rules)
{
    using namespace cache_text;
    const CacheTexts split = FormatCacheTexts(
        WithL3(Record(false, true, {16384, 32, 4}, {65536, 64, -1}, {131072, 32, 4}), {8388608, 64, 16}));
    EXPECT_EQ(split, (CacheTexts{"16 KB", "4 ways", "32 Bytes", "64 KB", "Fully Associative", "64 Bytes", "128 KB",
                                 "4 ways", "32 Bytes", "8192 KB", "16 ways", "64 Bytes"}));

    // Only descriptor 0x40: L1 unified without size, L2 present without size. A cache that is
    // not there has no associativity either.
    const CacheTexts onlyNoL2 = FormatCacheTexts(Record(true, true, kNone, kNone, kNone));
    // A unified L1 leaves the three instruction texts empty, and an L3 that is not present does
    // the same to its group. "Not Available" is for a reported level whose size is 0.
    EXPECT_EQ(onlyNoL2, (CacheTexts{"Not Available", "Not Available", "Not Available", "", "", "", "Not Available",
                                    "Not Available", "Not Available", "", "", ""}));

    // A failed query leaves the record all zero: L1 data and instruction "Not Available", no L2
    // and no L3.
    const CacheTexts failed = FormatCacheTexts(CacheInfo{});
    EXPECT_EQ(failed, (CacheTexts{"Not Available", "Not Available", "Not Available", "Not Available", "Not Available",
                                  "Not Available", "", "", "", "", "", ""}));

    // Sizes below 1 KB round down to 0 KB but still count as a cache.
    const CacheTexts tiny = FormatCacheTexts(Record(false, false, {512, 16, 1}, kNone, kNone));
    EXPECT_EQ(tiny[kL1DataSize], "0 KB");
    EXPECT_EQ(tiny[kL1DataWays], "1 ways");

    // A cache whose associativity the processor does not give (AMD's code 9: see 0x8000001D).
    const CacheTexts unknownWays = FormatCacheTexts(WithL3(Record(false, true, kNone, kNone, kNone), {1 << 20, 64, 0}));
    // Only the associativity is missing, so size and line keep their values; a size of 0 would
    // have made the whole group "Not Available".
    EXPECT_EQ(unknownWays[kL3Size], "1024 KB");
    EXPECT_EQ(unknownWays[kL3Ways], "Not Available");
    EXPECT_EQ(unknownWays[kL3Line], "64 Bytes");
}

}  // namespace
}  // namespace stovix
