/*
 * Checks the way from recorded CPUID text to a table, and from there through processor detection.
 * Parsing turns text into a dump that answers by leaf and sub-leaf; the table is then read through
 * a query, which a test can replace to simulate faults. Several tests overwrite registers of a
 * good recording, so that one false claim is the single difference. The later tests count queries,
 * to show that a huge leaf claim is refused without walking the range it names.
 */
#include "CpuTestSupport.h"
#include "core/cpu/CpuidDump.h"
#include "core/cpu/DumpReplay.h"
#include "core/cpu/ProcessorDetection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace stovix {
namespace {

// The leaf 0 registers, read in the order EBX, EDX, ECX, spell GenuineIntel for processor 0 and
// AuthenticAMD for processor 1. The leaf 1 signatures differ too, so an answer from the wrong
// section shows at once.
constexpr const char* kTwoProcessors = R"(CPU 0:
   0x00000000 0x00: eax=0x00000001 ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69
   0x00000001 0x00: eax=0x00000543 ebx=0x00000000 ecx=0x00000000 edx=0x008001bf
CPU 1:
   0x00000000 0x00: eax=0x00000001 ebx=0x68747541 ecx=0x444d4163 edx=0x69746e65
   0x00000001 0x00: eax=0x0000058c ebx=0x00000000 ecx=0x00000000 edx=0x008021bf
)";

TEST(CpuidDump, ReadsTheRequestedProcessorsSection)
{
    const std::optional<CpuidDump> first = CpuidDump::Parse(kTwoProcessors, 0);
    const std::optional<CpuidDump> second = CpuidDump::Parse(kTwoProcessors, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Get(1).eax, 0x543u);
    EXPECT_EQ(second->Get(1).eax, 0x58cu);
    EXPECT_EQ(second->Table()->VendorBytes(), "AuthenticAMD");
    EXPECT_FALSE(CpuidDump::Parse(kTwoProcessors, 2).has_value());
}

// One text has a CPU header without a number, the other has no header. A line that fails to parse
// is dropped whole: leaf 1 has three good registers, yet reads back as zeros because the fourth is
// absent. The last line also ends in a carriage return and uses sub-leaf 1.
TEST(CpuidDump, AcceptsTheSingleProcessorFormsAndSkipsWhatIsNoLeafLine)
{
    const char* single = "CPU:\n   0x00000000 0x00: eax=0x00000001 ebx=0x1 ecx=0x2 edx=0x3\n";
    const char* bare =
        "# recorded by hand\n0x00000000 0x00: eax=0x00000001 ebx=0x1 ecx=0x2 edx=0x3\n"
        "0x00000001 0x00: eax=0x00000001 ebx=0x1 ecx=0x2\n"    // a register short
        "0x00000002 0x00: eax=0xzz ebx=0x1 ecx=0x2 edx=0x3\n"  // not hexadecimal
        "garbage line\n"
        "0x00000004 0x01: eax=0x00000121 ebx=0x01c0003f ecx=0x3f edx=0x0\r\n";
    ASSERT_TRUE(CpuidDump::Parse(single, 0).has_value());
    const std::optional<CpuidDump> dump = CpuidDump::Parse(bare);
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ(dump->Get(0).edx, 3u);
    EXPECT_EQ(dump->Get(1), CpuidRegs{});
    EXPECT_EQ(dump->Get(2), CpuidRegs{});
    EXPECT_EQ(dump->Get(4, 1).ebx, 0x01c0003fu);
}

TEST(CpuidDump, WithoutLeafZeroThereIsNoRecording)
{
    EXPECT_FALSE(CpuidDump::Parse("").has_value());
    // A well-formed leaf 1 is not enough on its own, since leaf 0 is what makes a section count as
    // a recording.
    EXPECT_FALSE(CpuidDump::Parse("0x00000001 0x00: eax=0x1 ebx=0x1 ecx=0x2 edx=0x3\n").has_value());
    EXPECT_FALSE(CpuidDump::Load("/nonexistent/dump.txt").has_value());
}

TEST(CpuidDump, ALineOverTheLimitIsRefusedByItsNumberWhetherParsedOrLoaded)
{
    const std::string leaf0 = "0x00000000 0x00: eax=0x00000001 ebx=0x1 ecx=0x2 edx=0x3\n";
    // The marker character plus 4095 more makes exactly 4096, and the line end is not counted. The
    // next string has 4097.
    const std::string atLimit = "#" + std::string(CpuidDump::kMaxLineLength - 1, 'x') + "\n";
    const std::string overLimit = std::string(CpuidDump::kMaxLineLength + 1, '0') + "\n";
    // One line of words far longer than any buffer, without a line end.
    const std::string huge(3 * 65536 + 17, ' ');
    struct Case {
        const char* what;
        std::string text;
        const char* why;  // empty: accepted
    };
    // In both over-long cases a valid leaf 0 comes first, so the refusal covers the whole text and
    // does not fall back on what was read before the bad line.
    const Case cases[] = {
        {"at the limit", atLimit + leaf0, ""},
        {"one over, third line", leaf0 + "# note\n" + overLimit, "line 3 is longer than 4096 characters"},
        {"a line without an end", leaf0 + "0x1 " + huge, "line 2 is longer than 4096 characters"},
        {"no section", "not a dump\n", "holds no processor's 'cpuid -r' section"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        // An empty reason in the table means the text must be accepted, and then the reason string
        // must stay empty as well.
        EXPECT_EQ(CpuidDump::Parse(c.text, 0, &why).has_value(), *c.why == '\0');
        EXPECT_EQ(why, c.why);
        const std::filesystem::path file = dir / "dump.txt";
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the load below. Binary mode keeps the line ends as written.
        std::ofstream(file, std::ios::binary) << c.text;
        // Cleared so that the load has to supply its own reason and cannot pass on the one left by
        // the parse.
        why.clear();
        EXPECT_EQ(CpuidDump::Load(file, 0, &why).has_value(), *c.why == '\0');
        EXPECT_EQ(why, c.why);
    }
    std::string why;
    EXPECT_FALSE(CpuidDump::Load(dir / "missing.txt", 0, &why).has_value());
    EXPECT_EQ(why, "could not be read");
}

TEST(CpuidDump, OneProcessorMayHaveOnlySoManyLeafLines)
{
    // Leaf lines of another processor's section do not count.
    std::string text = "CPU 1:\n";
    // The loop index is the leaf number, so each section starts with leaf 0 and counts as a
    // recording.
    const auto leafLines = [&text](std::size_t count) {
        char line[96];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "0x%08zx 0x00: eax=0x1 ebx=0x0 ecx=0x0 edx=0x0\n", i);
            text += line;
        }
    };
    leafLines(CpuidDump::kMaxLeafLines + 1);
    text += "CPU 0:\n";
    leafLines(CpuidDump::kMaxLeafLines);
    std::string why;
    EXPECT_TRUE(CpuidDump::Parse(text, 0, &why).has_value()) << why;
    text += "0x00000000 0x01: eax=0x1 ebx=0x0 ecx=0x0 edx=0x0\n";
    EXPECT_FALSE(CpuidDump::Parse(text, 0, &why).has_value());
    // The number is that of the line in the whole text: two headers, 65537 lines for processor 1
    // and 65536 for processor 0 make 131075, so the added line is 131076, which is 2 * 65536 + 4.
    EXPECT_EQ(why, "line " + std::to_string(2 * CpuidDump::kMaxLeafLines + 4) +
                       " is leaf line 65537 of one processor, more than 65536");
}

TEST(CpuidDump, RefusesATableOfImplausiblyManyLeaves)
{
    CpuidDump dump = test::LoadDump("intel-pentium.txt");
    test::SetLeaf(dump, 0x80000000, 0xffffffff, 0, 0, 0);
    EXPECT_FALSE(dump.Table().has_value());
    // A modest extended claim is put back first, so the second refusal can come from the standard
    // claim alone.
    test::SetLeaf(dump, 0x80000000, 0x80000004, 0, 0, 0);
    test::SetLeaf(dump, 0, 0x7fffffff, 0, 0, 0);
    EXPECT_FALSE(dump.Table().has_value());
}

TEST(CpuidTable, KeepsEachLeafAsEaxEbxEdxEcxSoLeafZeroSpellsTheVendor)
{
    const std::optional<CpuidTable> table = test::LoadDump("intel-pentium-iii.txt").Table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->VendorBytes(), "GenuineIntel");
    EXPECT_EQ(table->HighestStandardLeaf(), 3u);
    // EDX and ECX hold different values here, so a mix-up between the stored order (EDX before
    // ECX) and the order of the dump text would fail.
    EXPECT_EQ(table->Leaf(3).edx, 0x0003a8b1u);
    EXPECT_EQ(table->Leaf(3).ecx, 0x0c6f4e2du);
}

TEST(CpuidTable, AProcessorThatEchoesItsHighestStandardLeafHasNoExtendedLeaves)
{
    const std::optional<CpuidTable> table = test::LoadDump("intel-pentium-iii.txt").Table();
    ASSERT_TRUE(table);
    // Zero stands for no extended leaves. Asking for a leaf outside the table is allowed and gives
    // an all-zero leaf, as the last check shows.
    EXPECT_EQ(table->HighestExtendedLeaf(), 0u);
    EXPECT_EQ(table->LeafCount(), 4u);  // leaves 0 to 3 only
    EXPECT_FALSE(table->HasLeaf(0x80000000));
    EXPECT_EQ(table->Leaf(0x80000000), CpuidLeaf{});
}

TEST(CpuidTable, ExtendedLeafTestCases)
{
    struct Case {
        const char* name;
        CpuidRegs extended;
        std::uint32_t expected;
    };
    // The highest standard leaf (1) is made to answer an EAX with bit 31 set, so only the
    // comparison of all four registers tells an echo from a real answer.
    const CpuidRegs highest{0x80000003, 0x11, 0x22, 0x33};
    // Registers are listed as EAX, EBX, ECX, EDX. A single differing register makes the answer
    // real, so 0x80000003 is returned; the last case is no echo either, but 0x00000005 lacks bit
    // 31 and gives 0.
    const Case cases[] = {
        {"echo", highest, 0},
        {"EBX differs", {0x80000003, 0x10, 0x22, 0x33}, 0x80000003},
        {"EDX differs", {0x80000003, 0x11, 0x22, 0x34}, 0x80000003},
        {"bit 31 set", {0x80000005, 0, 0, 0}, 0x80000005},
        {"bit 31 clear", {0x00000005, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-pentium.txt");
        dump.Set(1, 0, highest);
        dump.Set(0x80000000, 0, c.extended);
        EXPECT_EQ(CpuidTable::FindHighestExtendedLeaf(dump.Query()), c.expected) << c.name;
    }
}

TEST(CpuidTable, AFaultInTheExtendedLeafTestLeavesTheStandardLeavesOnly)
{
    const CpuidDump dump = test::LoadDump("amd-k6-2.txt");
    const CpuidQuery recorded = dump.Query();
    // An empty optional is how a query reports that the instruction faulted.
    const CpuidQuery faulting = [&](std::uint32_t leaf, std::uint32_t sub) -> std::optional<CpuidRegs> {
        if (leaf >= 0x80000000)
            return std::nullopt;
        return recorded(leaf, sub);
    };
    const std::optional<CpuidTable> table = CpuidTable::Read(faulting);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->HighestExtendedLeaf(), 0u);
    EXPECT_EQ(table->LeafCount(), 2u);

    // A fault inside the standard range discards the whole table, whereas the extended fault above
    // cost just the extended part and left leaves 0 and 1.
    const CpuidQuery faultOnLeaf1 = [&](std::uint32_t leaf, std::uint32_t sub) -> std::optional<CpuidRegs> {
        if (leaf == 1)
            return std::nullopt;
        return recorded(leaf, sub);
    };
    EXPECT_FALSE(CpuidTable::Read(faultOnLeaf1).has_value());
}

TEST(CpuidTable, KeepsTheSubleavesOfTheCacheLeavesUpToTheFirstNullCache)
{
    const std::optional<CpuidTable> table = test::LoadDump("intel-core-i7-2600.txt").Table();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->SubLeaves(4).size(), 4u);
    // Leaf 4 reports the number of sets minus one in ECX, so 0x1ff means 512 sets.
    EXPECT_EQ(table->SubLeaves(4)[2].ecx, 0x1ffu);
    EXPECT_TRUE(table->SubLeaves(0x8000001D).empty());  // beyond its highest extended leaf
    // Leaf 7 is among the 14 standard leaves counted below, but no sub-leaf list is kept for it.
    EXPECT_TRUE(table->SubLeaves(7).empty());
    EXPECT_EQ(table->HighestExtendedLeaf(), 0x80000008u);
    // The second term covers 0x80000000 to 0x80000008, nine leaves. Sub-leaves do not add to the
    // count.
    EXPECT_EQ(table->LeafCount(), 14u + 9u);
}

// Detection of a recording, counting every query it makes of the recording.
struct CountedReplay {
    std::size_t queries = 0;
    bool read = false;
};

CountedReplay DetectCounting(const CpuidDump& dump)
{
    CountedReplay result;
    DetectionHost host = ReplayDetectionHost(dump);
    // The original callback is copied before it is replaced; the wrapper would otherwise call
    // itself without end.
    const auto recorded = host.cpuid;
    host.cpuid = [&](std::uint32_t leaf, std::uint32_t sub) {
        ++result.queries;
        return recorded(leaf, sub);
    };
    ProcessorSet set;
    DetectProcessors(set, host);
    // This must be read before the release below. The entry is tested first because a refused
    // recording may leave none.
    result.read = set.entries[0] && set.entries[0]->cpuid.has_value();
    ReleaseProcessors(set);
    return result;
}

TEST(CpuidTable, DetectionOfADamagedRecordingIsBoundedByTheRecordingNotByItsClaims)
{
    struct Case {
        const char* name;
        std::uint32_t leaf;
        std::uint32_t eax;
        bool read;
    };
    // A claim of millions of leaves used to be read leaf by leaf (minutes, gigabytes).
    const Case cases[] = {
        {"standard 0x0fffffff", 0, 0x0fffffff, false},
        {"standard 0x00ffffff", 0, 0x00ffffff, false},
        {"standard one past the limit", 0, CpuidTable::kMaxStandardLeaf + 1, false},
        {"standard at the limit", 0, CpuidTable::kMaxStandardLeaf, true},
        {"extended 0x8fffffff", 0x80000000, 0x8fffffff, false},
        {"extended 0xffffffff", 0x80000000, 0xffffffff, false},
        {"extended at the limit", 0x80000000, CpuidTable::kMaxExtendedLeaf, true},
    };
    // Each range read twice at most (the table, and the detection around it), plus a few tests.
    const std::size_t bound = 4 * (CpuidTable::kMaxStandardLeaf + 1 + 0x1000 + 1);
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-pentium-iii.txt");
        // EAX alone is changed, so for leaf 0 the vendor registers stay as recorded and the claim
        // is the one thing under test.
        CpuidRegs regs = dump.Get(c.leaf);
        regs.eax = c.eax;
        dump.Set(c.leaf, 0, regs);
        const CountedReplay replay = DetectCounting(dump);
        EXPECT_EQ(replay.read, c.read) << c.name;
        EXPECT_LE(replay.queries, bound) << c.name;
        // Reading the table directly must give the same verdict as going through detection.
        EXPECT_EQ(dump.Table().has_value(), c.read) << c.name;
    }
}

TEST(CpuidTable, TheSlowRecordingFoundByFuzzingIsRefusedAfterAFewQueries)
{
    const CpuidDump dump = test::LoadDump("damaged/slow-cpuid-dump.txt");
    EXPECT_EQ(dump.Get(0).eax, 0x00400002u);  // claims four million standard leaves
    const CountedReplay replay = DetectCounting(dump);
    EXPECT_FALSE(replay.read);
    // So few queries show that the claim is rejected before its range is walked.
    EXPECT_LT(replay.queries, 100u);
}

}  // namespace
}  // namespace stovix
