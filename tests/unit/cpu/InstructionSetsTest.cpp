/*
 * Runs the instruction-set table over recorded CPUID dumps and compares the names it reports, in
 * order, with fixed lists. Recordings are then edited leaf by leaf to show that a leaf counts only
 * when the processor declares it. The last test checks the table itself, without a processor.
 */
#include "CpuTestSupport.h"
#include "core/cpu/InstructionSets.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace stovix {
namespace {

using Names = std::vector<std::string>;

// A dump that yields no table records a non-fatal failure and gives an empty list, so the caller's
// comparison still runs without dereferencing an empty optional.
Names Reported(const CpuidDump& dump)
{
    const std::optional<CpuidTable> table = dump.Table();
    EXPECT_TRUE(table);
    return table ? ReportedInstructionSets(*table) : Names{};
}

TEST(InstructionSets, RecordedProcessorsReportWhatTheirMakersList)
{
    struct Case {
        const char* recording;
        Names expected;
    };
    const Case cases[] = {
        {"intel-pentium.txt", {}},
        {"intel-pentium-iii.txt", {"fxsr"}},
        {"amd-k6-2.txt", {"3dnow"}},
        {"amd-athlon.txt", {"fxsr", "mmxext", "3dnowext", "3dnow"}},
        // Sandy Bridge: SSE4.2, AES and AVX, but neither FMA nor AVX2 (its leaf 7 is empty).
        {"intel-core-i7-2600.txt",
         {"fxsr", "ht", "sse3", "pclmulqdq", "ssse3", "cx16", "sse4_1", "sse4_2", "popcnt", "aes", "xsave", "avx",
          "lahf_lm", "rdtscp", "lm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(test::LoadDump(c.recording)), c.expected) << c.recording;
}

TEST(InstructionSets, ALeafTheProcessorDoesNotHaveReportsNothing)
{
    // Leaf 7 recorded beyond a highest standard leaf of 3, and subleaf 1 of leaf 7 when subleaf 0
    // says there is none: neither counts.
    CpuidDump dump = test::LoadDump("intel-pentium-iii.txt");
    dump.Set(7, 0, {0, 0xffffffff, 0xffffffff, 0xffffffff});
    EXPECT_EQ(Reported(dump), Names{"fxsr"});

    CpuidDump sandyBridge = test::LoadDump("intel-core-i7-2600.txt");
    sandyBridge.Set(7, 1, {0x30, 0, 0, 0});  // AVX-VNNI and AVX512-BF16 bits
    // The recording alone gives 15 names, so an unchanged count shows that subleaf 1 was ignored.
    EXPECT_EQ(Reported(sandyBridge).size(), 15u);
    // EAX of subleaf 0 is the highest subleaf, so 1 makes the values set above count. Bit 5 of EBX
    // is AVX2.
    sandyBridge.Set(7, 0, {1, 0x20, 0, 0});   // subleaf 1 exists; AVX2
    sandyBridge.Set(0xD, 1, {0x1, 0, 0, 0});  // XSAVEOPT
    const Names names = Reported(sandyBridge);
    for (const char* name : {"avx2", "avx_vnni", "avx512_bf16", "xsaveopt"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(InstructionSets, NamesAreTheKernelsLowerCaseFlagsEachOnce)
{
    std::set<std::string> seen;
    for (const InstructionSetRow& row : InstructionSetRows()) {
        const std::string name = row.name;
        // insert gives false in second when the name is already in the set, which is how a
        // duplicate row is caught.
        EXPECT_TRUE(seen.insert(name).second) << name;
        // The cast matters because islower and isdigit are undefined for a negative char.
        for (char c : name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                        c == '_')
                << name;
        EXPECT_NE(name, "pni");  // shown as sse3
    }
    for (const char* wanted : {"sse3", "ssse3", "sse4_1", "sse4_2", "avx", "avx2", "avx512f", "fma", "aes", "sha_ni",
                               "bmi1", "bmi2", "3dnowext", "mmxext", "fxsr", "ht"})
        EXPECT_TRUE(seen.contains(wanted)) << wanted;
}

}  // namespace
}  // namespace stovix
