/*
 * Loads recorded CPUID dumps, overwrites single leaves, and checks the code, name and serial
 * number the queries derive from them. Most tests take one path: test::LoadDump gives a dump,
 * test::SetLeaf replaces eax, ebx, ecx and edx of one leaf, test::SetOf turns the dump into a
 * ProcessorSet, and CodeOf or NameOf queries its entry 0. The chosen dump brings the vendor, so a
 * case gives just the leaves that vary. Tests share no state, but changes made to one dump within
 * a test add up.
 */
#include "CpuTestSupport.h"
#include "core/cpu/ProcessorCode.h"
#include "core/cpu/ProcessorName.h"
#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/ProcessorSerial.h"
#include "core/cpu/VendorCode.h"

#include <gtest/gtest.h>
#include <set>

namespace stovix {
namespace {

int CodeOf(const ProcessorSet& set)
{
    // No case expects -99, so a query that fails without writing shows in the caller's comparison
    // as well as here.
    int code = -99;
    EXPECT_TRUE(GetProcessorCode(set, 0, code, test::Fixed()));
    return code;
}

std::string NameOf(const ProcessorSet& set)
{
    std::string name = "<failed>";
    // The result is dropped on purpose of the placeholder: if the query fails and leaves the name
    // alone, "<failed>" reaches the caller's comparison.
    GetProcessorName(set, 0, name, test::Fixed());
    return name;
}

// What every recorded processor decodes to, field by field, is in tests/data/cpuid-expected
// (the CpuidGolden test); the tests here change a recording to reach each branch.

TEST(ProcessorCode, IntelFamilySixModelSixByItsL2)
{
    struct Case {
        const char* name;
        std::uint32_t leaf2Eax;
        std::uint32_t leaf2Edx;
        int code;
    };
    // The first three cases differ in the lowest byte of edx alone: 0x41, 0x42, 0x40. The last has
    // the same 0x41 as the first, but its eax ends in 02, a call count other than 1, and the code
    // becomes 199 instead of 113.
    const Case cases[] = {
        {"128 KB", 0x03020101, 0x0c040841, 113},
        {"256 KB", 0x03020101, 0x0c040842, 114},
        {"no L2", 0x03020101, 0x0c040840, 114},
        {"no cache record", 0x03020102, 0x0c040841, 199},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-celeron-mendocino.txt");
        test::SetLeaf(dump, 2, c.leaf2Eax, 0, 0, c.leaf2Edx);
        EXPECT_EQ(CodeOf(test::SetOf(dump)), c.code) << c.name;
    }
}

TEST(ProcessorCode, IntelFamilySixModelsFiveAndSevenByTheirL2)
{
    struct Case {
        std::uint32_t signature;
        std::uint32_t leaf2Edx;  // with call count 1; 0 marks a failing cache query
        int code;
    };
    // The last three hex digits are family, model and stepping: 0x651 is family 6, model 5,
    // stepping 1. Models 5 and 7 fall to 199 when the cache query fails, while models 8, 0 and 15
    // give 110 in spite of it.
    const Case cases[] = {
        {0x651, 0x0c040840, 112}, {0x651, 0x0c040843, 108}, {0x651, 0x0c040844, 109}, {0x651, 0, 199},
        {0x672, 0x0c040843, 110}, {0x672, 0x0c040845, 111}, {0x672, 0, 199},          {0x682, 0, 110},
        {0x602, 0, 110},          {0x6f2, 0, 110},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-pentium-ii.txt");
        // The feature flags in edx stay as recorded; ebx and ecx become 0.
        test::SetLeaf(dump, 1, c.signature, 0, 0, dump.Get(1).edx);
        test::SetLeaf(dump, 2, c.leaf2Edx ? 1u : 2u, 0, 0, c.leaf2Edx);
        EXPECT_EQ(CodeOf(test::SetOf(dump)), c.code) << std::hex << c.signature << " " << c.leaf2Edx;
    }
}

TEST(ProcessorCode, DecisionTablesBySignature)
{
    struct Case {
        const char* dump;  // gives the vendor
        std::uint32_t signature;
        int code;
    };
    // The same signature means different things by vendor: 0x571 is 105 for Intel but 202 for AMD.
    // Stepping can decide too: 0x443 gives 102 and 0x442 gives 101.
    const Case cases[] = {
        {"intel-80486dx4.txt", 0x443, 102}, {"intel-80486dx4.txt", 0x442, 101}, {"intel-80486dx4.txt", 0x473, 103},
        {"intel-80486dx4.txt", 0x483, 104}, {"intel-80486dx4.txt", 0x482, 101}, {"intel-80486dx4.txt", 0x413, 101},
        {"intel-pentium.txt", 0x581, 115},  {"intel-pentium.txt", 0x571, 105},  {"intel-pentium.txt", 0x631, 108},
        {"intel-pentium.txt", 0x711, 199},  {"amd-k6-2.txt", 0x4f4, 200},       {"amd-k6-2.txt", 0x501, 201},
        {"amd-k6-2.txt", 0x531, 201},       {"amd-k6-2.txt", 0x541, 299},       {"amd-k6-2.txt", 0x561, 202},
        {"amd-k6-2.txt", 0x571, 202},       {"amd-k6-2.txt", 0x591, 204},       {"amd-k6-2.txt", 0x5a1, 299},
        {"amd-k6-2.txt", 0x6f1, 205},       {"amd-k6-2.txt", 0xf41, 299},       {"cyrix-6x86mx.txt", 0x440, 300},
        {"cyrix-6x86mx.txt", 0x500, 304},   {"cyrix-6x86mx.txt", 0x520, 302},   {"cyrix-6x86mx.txt", 0x540, 301},
        {"cyrix-6x86mx.txt", 0x610, 399},   {"idt-winchip-c6.txt", 0x580, 401}, {"idt-winchip-c6.txt", 0x590, 499},
        {"idt-winchip-c6.txt", 0x680, 499},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump(c.dump);
        test::SetLeaf(dump, 1, c.signature, 0, 0, dump.Get(1).edx);
        EXPECT_EQ(CodeOf(test::SetOf(dump)), c.code) << c.dump << " " << std::hex << c.signature;
    }
}

TEST(ProcessorCode, WithoutCpuidTheFlagTestFamilyOrCyrix)
{
    // With -1 as second argument the code is simply the family, 3 or 4; a Cyrix value of 2
    // overrides family 4 and gives 399.
    EXPECT_EQ(CodeOf(test::SetWithoutCpuid(3, -1)), 3);
    EXPECT_EQ(CodeOf(test::SetWithoutCpuid(4, -1)), 4);
    EXPECT_EQ(CodeOf(test::SetWithoutCpuid(4, 2)), 399);
    std::string name;
    // A code does not imply a name: the set that just gave 399 has none. The return value is
    // tested directly because NameOf ignores it.
    EXPECT_FALSE(GetProcessorName(test::SetWithoutCpuid(4, 2), 0, name, test::Fixed()));
}

TEST(ProcessorName, Intel486ByItsFloatingPointUnitAndType)
{
    struct Case {
        std::uint32_t signature;
        std::uint32_t edx;
        int code;
        std::string name;
    };
    // Bit 0 of edx, the floating-point flag, picks DX or SX. The digit above the family is the
    // type: 0x1482 has type 1, which appends " Overdrive" but leaves the code at 101, as for
    // 0x0482.
    const Case cases[] = {
        {0x0482, 0x1, 101, "80486 DX"},
        {0x0482, 0x0, 101, "80486 SX"},
        {0x1482, 0x1, 101, "80486 DX Overdrive"},
        {0x1482, 0x0, 101, "80486 SX Overdrive"},
        {0x2482, 0x1, 101, "80486 DX"},  // type 2 (dual) adds nothing
        {0x1483, 0x1, 104, "Intel 486 DX4 Overdrive"},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-80486dx4.txt");
        test::SetLeaf(dump, 1, c.signature, 0, 0, c.edx);
        const ProcessorSet set = test::SetOf(dump);
        EXPECT_EQ(CodeOf(set), c.code) << std::hex << c.signature;
        EXPECT_EQ(NameOf(set), c.name) << std::hex << c.signature;
    }
}

TEST(ProcessorName, ABrandStringIsUsedUnchangedAndNeverGetsOverdrive)
{
    CpuidDump dump = test::LoadDump("intel-pentium-4.txt");
    test::SetLeaf(dump, 1, 0x1f0a, 0, 0, dump.Get(1).edx);  // type 1
    // The leading blanks belong to the recorded brand string and must survive.
    EXPECT_EQ(NameOf(test::SetOf(dump)), "              Intel(R) Pentium(R) 4 CPU 1500MHz");

    // Highest extended leaf 0x80000003: no brand string, the table name.
    test::SetLeaf(dump, 0x80000000, 0x80000003, 0, 0, 0);
    // The signature is still type 1 from above, so a table name does get the suffix that the brand
    // string did not.
    EXPECT_EQ(NameOf(test::SetOf(dump)), "Unknown Intel Processor Overdrive");
}

// Puts `brand` (at most 48 bytes, NUL-padded) into leaves 0x80000002 to 0x80000004.
void SetBrand(CpuidDump& dump, const std::string& brand)
{
    std::string bytes = brand;
    // Pads a short brand with NULs and would cut a longer one, so the twelve word() calls below
    // stay within the 48 bytes.
    bytes.resize(48, '\0');
    // Packs four characters with the first in the lowest byte: "Oxid" becomes 0x6469784F. The cast
    // to unsigned char keeps a character above 0x7F from being sign-extended over the other bytes.
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    for (std::uint32_t leaf = 0; leaf < 3; ++leaf) {
        const std::size_t at = leaf * 16;
        test::SetLeaf(dump, 0x80000002 + leaf, word(at), word(at + 4), word(at + 8), word(at + 12));
    }
}

TEST(ProcessorName, TrailingBlanksOfTheBrandStringAreNotPartOfTheName)
{
    // Blanks are cut at the end only. A brand of nothing but blanks gives an empty name and does
    // not fall back to the table name.
    const struct {
        std::string brand;
        std::string name;
    } cases[] = {
        {"Oxide Virtual Turin-like Processor           ", "Oxide Virtual Turin-like Processor"},
        {"  Padded Both Ways  ", "  Padded Both Ways"},
        {"No Padding", "No Padding"},
        {std::string(47, ' '), ""},
    };
    // One dump serves all cases because SetBrand rewrites all 48 bytes, so no tail of a longer
    // brand is left behind.
    CpuidDump dump = test::LoadDump("intel-pentium-4.txt");
    for (const auto& c : cases) {
        SetBrand(dump, c.brand);
        const ProcessorSet set = test::SetOf(dump);
        EXPECT_EQ(BrandString(*set.Table(0)), c.brand) << "the raw bytes stay as they are";
        EXPECT_EQ(NameOf(set), c.name) << '"' << c.brand << '"';
    }
}

TEST(ProcessorName, AnUnknownVendorHasCodeMinusOneAndAnUnknownName)
{
    CpuidDump dump = test::LoadDump("intel-pentium.txt");
    const CpuidRegs leaf0 = dump.Get(0);
    // The top byte of edx holds the eighth vendor letter; flipping its lowest bit turns 'I' (0x49)
    // into 'H' (0x48).
    test::SetLeaf(dump, 0, leaf0.eax, leaf0.ebx, leaf0.ecx, leaf0.edx ^ 0x01000000);  // "GenuineHntel"
    const ProcessorSet set = test::SetOf(dump);
    int vendorCode = 0;
    // An unrecognised vendor is still an answer: the query succeeds and reports kUnknown.
    ASSERT_TRUE(GetVendor(set, 0, vendorCode));
    EXPECT_EQ(vendorCode, vendor::kUnknown);
    EXPECT_EQ(CodeOf(set), -1);
    EXPECT_EQ(NameOf(set), "Unknown processor");
}

TEST(ProcessorName, EveryCodeOfTheTablesHasItsOwnName)
{
    // A set, because rows may share a code; the size comparison below needs each code counted
    // once.
    std::set<int> codes;
    for (const ProcessorCodeRow& row : ProcessorCodeRows())
        codes.insert(row.code);
    for (int vendorCode : {vendor::kIntel, vendor::kAmd, vendor::kCyrix, vendor::kCentaur})
        codes.insert(FallbackProcessorCode(vendorCode));
    std::set<std::string> names;
    for (int code : codes) {
        const std::string name = ProcessorNameForCode(code, 0);
        EXPECT_NE(name, "Unknown processor") << code;
        names.insert(name);
    }
    // Equal sizes mean that no two codes share a name.
    EXPECT_EQ(names.size(), codes.size());
    EXPECT_EQ(ProcessorNameForCode(-1, 0), "Unknown processor");
    // Code 3 is what a family 3 processor without CPUID gets, yet the tables hold no name for it.
    EXPECT_EQ(ProcessorNameForCode(3, 0), "Unknown processor");
}

TEST(ProcessorSerial, SixGroupsOfFourUpperCaseHexDigits)
{
    // Each 32-bit word gives two groups, high half first and zero-padded: 0x0003a8b1 becomes
    // 0003-A8B1.
    EXPECT_EQ(FormatProcessorSerial(0x00000672, 0x0003a8b1, 0x0c6f4e2d), "0000-0672-0003-A8B1-0C6F-4E2D");
    EXPECT_EQ(FormatProcessorSerial(0xffffffff, 0xabcdef01, 0), "FFFF-FFFF-ABCD-EF01-0000-0000");
    // Six groups of four digits and five hyphens make 29 characters, even when all words are zero.
    EXPECT_EQ(FormatProcessorSerial(0, 0, 0).size(), 29u);

    std::string serial;
    ASSERT_TRUE(GetProcessorSerial(test::SetOf("intel-pentium-iii.txt"), 0, serial, test::Fixed()));
    EXPECT_EQ(serial, "0000-0672-0003-A8B1-0C6F-4E2D");
}

TEST(ProcessorSerial, NeedsTheFeatureAndLeafThree)
{
    std::string serial = "untouched";
    EXPECT_FALSE(GetProcessorSerial(test::SetOf("intel-pentium-ii.txt"), 0, serial, test::Fixed()));
    CpuidDump leaf2Only = test::LoadDump("intel-pentium-iii.txt");
    const CpuidRegs leaf0 = leaf2Only.Get(0);
    // Lowers just the highest standard leaf to 2. The feature flag and leaf 3 remain in the dump,
    // so the leaf limit alone causes the refusal.
    test::SetLeaf(leaf2Only, 0, 2, leaf0.ebx, leaf0.ecx, leaf0.edx);
    EXPECT_FALSE(GetProcessorSerial(test::SetOf(leaf2Only), 0, serial, test::Fixed()));
    // Neither failure may write to the output string.
    EXPECT_EQ(serial, "untouched");
}

}  // namespace
}  // namespace stovix
