/*
 * Checks DecodeCacheDetails and GetCacheDetails, which know more descriptors than the naming
 * decoder DecodeCacheInfo and also record that an L3 is absent. The first test ties the two
 * decoders together on recordings that both read alike; later ones patch leaf 2 or the extended
 * leaves and cover what differs, such as associativity codes turned into ways. Details runs the
 * decoder and Of splits its record into four caches, so that a mismatch points to the level that
 * is wrong.
 */
#include "CpuTestSupport.h"
#include "core/cpu/CacheDecoding.h"
#include "core/cpu/CacheDetails.h"
#include "core/cpu/CacheTexts.h"
#include "core/cpu/VendorCode.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

// The zero defaults let {} stand for a missing cache in the expected values.
struct Cache {
    std::uint32_t size = 0;
    std::uint32_t line = 0;
    std::int32_t ways = 0;
};

struct Caches {
    Cache data;
    Cache instruction;
    Cache l2;
    Cache l3;
};

// The braces are positional, so each group has to follow size, line, ways as Cache declares them;
// size and line share a type, and a swap would still compile.
Caches Of(const CacheInfo& c)
{
    return {{c.l1DataSize, c.l1DataLine, c.l1DataWays},
            {c.l1InstructionSize, c.l1InstructionLine, c.l1InstructionWays},
            {c.l2Size, c.l2Line, c.l2Ways},
            {c.l3Size, c.l3Line, c.l3Ways}};
}

bool operator==(const Cache& a, const Cache& b)
{
    return a.size == b.size && a.line == b.line && a.ways == b.ways;
}

void PrintTo(const Cache& c, std::ostream* out)
{
    *out << c.size << "/" << c.line << "/" << c.ways;
}

CacheInfo Details(const CpuidDump& dump, int vendorCode)
{
    CacheInfo info;
    const std::optional<CpuidTable> table = dump.Table();
    // This check does not stop the test, and a missing table leaves the record at its defaults.
    EXPECT_TRUE(table && DecodeCacheDetails(*table, vendorCode, info));
    return info;
}

// A Pentium II recording whose signature and leaf-2 registers are replaced.
CpuidDump IntelLeaf2(std::uint32_t signature, std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx,
                     std::uint32_t edx)
{
    CpuidDump dump = test::LoadDump("intel-pentium-ii.txt");
    const CpuidRegs leaf1 = dump.Get(1);
    // Only the signature changes; the other registers of leaf 1 stay those of the Pentium II.
    test::SetLeaf(dump, 1, signature, leaf1.ebx, leaf1.ecx, leaf1.edx);
    test::SetLeaf(dump, 2, eax, ebx, ecx, edx);
    return dump;
}

constexpr std::uint32_t kKB = 1024;
constexpr std::uint32_t kMB = 1024 * 1024;

TEST(CacheDetails, ProcessorsOfTheNamingRowsDecodeAsTheNamingRecordDoes)
{
    // Every recording on the leaf-2 or extended path whose descriptors and codes the naming
    // record reads alike: the two records agree field by field, and L3 is known to be absent.
    const char* const recordings[] = {
        "intel-pentium-pro.txt",       "intel-pentium-ii.txt",  "intel-pentium-iii.txt", "intel-celeron-mendocino.txt",
        "intel-celeron-covington.txt", "cyrix-mediagx-mmx.txt", "amd-athlon.txt",        "amd-k6-2.txt"};
    for (const char* name : recordings) {
        SCOPED_TRACE(name);
        const CpuidDump dump = test::LoadDump(name);
        const std::optional<CpuidTable> table = dump.Table();
        ASSERT_TRUE(table);
        // The vendor comes from the recording itself, so the Intel, Cyrix and AMD recordings are
        // each decoded under their own vendor's rules.
        const int vendorCode = VendorCodeFromBytes(table->VendorBytes());
        CacheInfo naming;
        CacheInfo detailed;
        ASSERT_TRUE(DecodeCacheInfo(*table, vendorCode, naming));
        ASSERT_TRUE(DecodeCacheDetails(*table, vendorCode, detailed));
        EXPECT_TRUE(detailed.l3Present);
        EXPECT_EQ(detailed.l3Size, 0u);
        // The presence flag is the one permitted difference, because the naming record leaves it
        // false for these processors. Clearing it lets a single comparison cover the remaining
        // fields.
        detailed.l3Present = false;
        EXPECT_EQ(detailed, naming);
    }
}

TEST(CacheDetails, EveryCacheDescriptorOfTheManual)
{
    struct Case {
        const char* what;
        // Family and model decide what descriptor 0x49 means: signature 0x6f6 makes it the L2,
        // 0xf68 the L3.
        std::uint32_t signature;
        std::uint32_t eax, ebx, ecx, edx;
        Caches expected;
        // True is expected just for the last case, where no L1 descriptor gets read and the record
        // keeps its unified state.
        bool l1Unified = false;
    };
    constexpr std::uint32_t kP6 = 0x00000683;
    // Bytes that describe TLBs are passed over. For Nehalem, EBX 0x00f0b2e4 supplies 0xE4, the 8
    // MB L3, and EDX 0x09ca212c supplies 0x2C (32 KB L1 data), 0x21 (256 KB L2) and 0x09 (32 KB L1
    // instruction). EAX matters too: the Pentium 4 cases carry their L1 data descriptor in its top
    // byte.
    const Case cases[] = {
        {"Pentium III Coppermine: 0x82",
         kP6,
         0x03020101,
         0,
         0,
         0x0c040882,
         {{16 * kKB, 32, 4}, {16 * kKB, 32, 4}, {256 * kKB, 32, 8}, {}}},
        {"Pentium III Tualatin: 0x83",
         0x000006b1,
         0x03020101,
         0,
         0,
         0x0c040883,
         {{16 * kKB, 32, 4}, {16 * kKB, 32, 4}, {512 * kKB, 32, 8}, {}}},
        {"Pentium III Xeon Cascades: 0x85",
         0x000006a1,
         0x03020101,
         0,
         0,
         0x0c040885,
         {{16 * kKB, 32, 4}, {16 * kKB, 32, 4}, {2 * kMB, 32, 8}, {}}},
        // The trace cache 0x70 is no instruction cache in bytes: L1 instruction stays empty.
        {"Pentium 4 Willamette: 0x66, 0x40, 0x70, 0x7A",
         0x00000f12,
         0x665b5001,
         0,
         0,
         0x007a7040,
         {{8 * kKB, 64, 4}, {}, {256 * kKB, 64, 8}, {}}},
        {"0x40 after an L2 says only that there is no L3",
         0x00000f12,
         0x665b5001,
         0,
         0,
         0x00407a70,
         {{8 * kKB, 64, 4}, {}, {256 * kKB, 64, 8}, {}}},
        {"Celeron Willamette: 0x40 then the sectored 0x39",
         0x00000f13,
         0x665b5001,
         0,
         0,
         0x00397040,
         {{8 * kKB, 64, 4}, {}, {128 * kKB, 64, 4}, {}}},
        {"Nehalem: 0x09, 0x2C, 0x21 and the L3 0xE4",
         0x000106a4,
         0x55035a01,
         0x00f0b2e4,
         0,
         0x09ca212c,
         {{32 * kKB, 64, 8}, {32 * kKB, 64, 4}, {256 * kKB, 64, 8}, {8 * kMB, 64, 16}}},
        {"0x49 is L2 on a Core 2",
         0x000006f6,
         0x05b0b101,
         0x005657f0,
         0,
         0x2cb43049,
         {{32 * kKB, 64, 8}, {32 * kKB, 64, 8}, {4 * kMB, 64, 16}, {}}},
        {"0x49 is L3 on family 15 model 6",
         0x00000f68,
         0x605b5001,
         0,
         0,
         0x007d7049,
         {{16 * kKB, 64, 8}, {}, {2 * kMB, 64, 8}, {4 * kMB, 64, 16}}},
        {"a register with bit 31 set holds no descriptors", kP6, 0x03020101, 0, 0, 0x80040882, {{}, {}, {}, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CacheInfo info = Details(IntelLeaf2(c.signature, c.eax, c.ebx, c.ecx, c.edx), vendor::kIntel);
        const Caches got = Of(info);
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.instruction, c.expected.instruction);
        EXPECT_EQ(got.l2, c.expected.l2);
        EXPECT_EQ(got.l3, c.expected.l3);
        EXPECT_EQ(info.l1Unified, c.l1Unified);
        // Both flags are set even for caches of size 0, so the size and not the flag tells whether
        // there is a cache.
        EXPECT_TRUE(info.l2Present && info.l3Present);
    }
}

TEST(CacheDetails, DescriptorsCountForTheirVendorOnly)
{
    // 0x80 is Cyrix's unified first level and Intel's 512 KB L2.
    const Caches cyrix = Of(Details(test::LoadDump("cyrix-mediagx-mmx.txt"), vendor::kCyrix));
    EXPECT_EQ(cyrix.data, (Cache{16 * kKB, 16, 4}));
    EXPECT_EQ(cyrix.l2, Cache{});
    const Caches intel = Of(Details(IntelLeaf2(0x00000f29, 0x03020101, 0, 0, 0x00000080), vendor::kIntel));
    EXPECT_EQ(intel.l2, (Cache{512 * kKB, 64, 8}));
    EXPECT_EQ(intel.data, Cache{});
}

TEST(CacheDetails, DescriptorFFOrNoCacheHandsOverToTheProcessorsOwnLeaves)
{
    // The Core i7-2600 holds 0xFF beside TLB descriptors; leaf 4 has all four levels.
    const Caches sandyBridge = Of(Details(test::LoadDump("intel-core-i7-2600.txt"), vendor::kIntel));
    EXPECT_EQ(sandyBridge.data, (Cache{32 * kKB, 64, 8}));
    EXPECT_EQ(sandyBridge.instruction, (Cache{32 * kKB, 64, 8}));
    EXPECT_EQ(sandyBridge.l2, (Cache{256 * kKB, 64, 8}));
    EXPECT_EQ(sandyBridge.l3, (Cache{8 * kMB, 64, 16}));

    // 0xFF wins over a cache descriptor beside it.
    CpuidDump both = test::LoadDump("intel-core-i7-2600.txt");
    // Descriptor 0x43 alone would give 512 KB with 32-byte lines, so the 256 KB with 64-byte lines
    // expected below must come from leaf 4.
    test::SetLeaf(both, 2, 0x00000001, 0, 0, 0x0000ff43);
    EXPECT_EQ(Of(Details(both, vendor::kIntel)).l2, (Cache{256 * kKB, 64, 8}));

    // Without leaf 4 to go to, the descriptors stand.
    CpuidDump noLeaf4 = IntelLeaf2(0x00000683, 0x03020101, 0, 0, 0x0c04ff82);
    EXPECT_EQ(Of(Details(noLeaf4, vendor::kIntel)).l2, (Cache{256 * kKB, 32, 8}));
}

TEST(CacheDetails, TheExtendedPathTurnsAssociativityCodesIntoWays)
{
    struct Case {
        std::uint32_t code;
        std::int32_t ways;
        const char* text;
    };
    const Case cases[] = {{1, 1, "1 ways"},
                          {2, 2, "2 ways"},
                          {4, 4, "4 ways"},
                          {6, 8, "8 ways"},
                          {8, 16, "16 ways"},
                          {0xA, 32, "32 ways"},
                          {0xF, -1, "Fully Associative"},
                          {0, 0, "Not Available"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CpuidDump dump = test::LoadDump("amd-athlon.txt");
        // The code goes into bits 12-15, between the size 0x0100 in KB and the line size 0x40;
        // code 6 gives 0x01006040.
        test::SetLeaf(dump, 0x80000006, 0, 0, 0x01000040 | (c.code << 12), 0);
        const CacheInfo info = Details(dump, vendor::kAmd);
        EXPECT_EQ(info.l2Size, 256 * kKB);
        EXPECT_EQ(info.l2Ways, c.ways);
        EXPECT_EQ(FormatCacheTexts(info)[cache_text::kL2Ways], c.text);

        // The naming record keeps the code as it is.
        CacheInfo naming;
        ASSERT_TRUE(DecodeCacheInfo(*dump.Table(), vendor::kAmd, naming));
        // Code 8 stays 8 here although it stands for 16 ways; 0xF is the one code in the table
        // that the naming record converts.
        EXPECT_EQ(naming.l2Ways, c.code == 0xF ? -1 : static_cast<std::int32_t>(c.code));
    }

    // L3 from 0x80000006 EDX: 512 KB units in bits 18-31, its own code and line size.
    CpuidDump l3 = test::LoadDump("amd-athlon.txt");
    // EDX 0x0020c140 has 8 in bits 18-31, and 8 * 512 KB is 4 MB; its code 0xC means 64 ways. ECX
    // has 0x0200 as its size, so the L2 is 512 KB.
    test::SetLeaf(l3, 0x80000006, 0, 0, 0x02006140, 0x0020c140);
    const Caches withL3 = Of(Details(l3, vendor::kAmd));
    EXPECT_EQ(withL3.l2, (Cache{512 * kKB, 64, 8}));
    EXPECT_EQ(withL3.l3, (Cache{4 * kMB, 64, 64}));
}

TEST(GetCacheDetails, FailsWhereTheNamingQueryFails)
{
    CacheInfo info;
    // A leftover value shows that failure clears the L3 fields as well.
    info.l3Size = 1;
    EXPECT_FALSE(GetCacheDetails(test::SetOf("intel-pentium-mmx.txt"), 0, info, test::Fixed()));
    EXPECT_EQ(info, CacheInfo{});
    EXPECT_FALSE(GetCacheDetails(test::SetWithoutCpuid(4, 2), 0, info, test::Fixed()));
    EXPECT_FALSE(GetCacheDetails(test::SetOf("intel-pentium-ii.txt"), 1, info, test::Fixed()));
    // The same recording succeeds at index 0, so the failure above is due to the index.
    EXPECT_TRUE(GetCacheDetails(test::SetOf("intel-pentium-ii.txt"), 0, info, test::Fixed()));
}

}  // namespace
}  // namespace stovix
