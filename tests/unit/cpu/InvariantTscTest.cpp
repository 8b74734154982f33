/*
 * Checks the invariant time-stamp counter test through both of its inputs, a stored CPUID table
 * and a query function, which must agree on each recording. Edited recordings isolate the bit and
 * the leaf limit, and a last test compares the live processor with the kernel's flags.
 */
#include "CpuTestSupport.h"
#include "core/cpu/InvariantTsc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace stovix {
namespace {

TEST(InvariantTsc, ReadsBitEightOfLeaf80000007OnARecordingAndItsQuery)
{
    struct Case {
        const char* dump;
        bool invariant;
    };
    const Case cases[] = {
        {"build-machine-amd.txt", true},
        {"intel-core-i7-2600.txt", true},
        {"intel-pentium-4.txt", false},  // no leaf 0x80000007
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        const CpuidDump dump = test::LoadDump(c.dump);
        EXPECT_EQ(HasInvariantTsc(*dump.Table()), c.invariant);
        EXPECT_EQ(HasInvariantTsc(dump.Query()), c.invariant);
    }
}

TEST(InvariantTsc, OtherBitsOfThePowerLeafDoNotCount)
{
    CpuidDump dump = test::LoadDump("build-machine-amd.txt");
    // EDX has each bit set except the one tested, so a check for a non-zero register would fail
    // here.
    test::SetLeaf(dump, 0x80000007, 0, 0, 0, ~kInvariantTscBit);
    EXPECT_FALSE(HasInvariantTsc(*dump.Table()));
    EXPECT_FALSE(HasInvariantTsc(dump.Query()));
}

TEST(InvariantTsc, LeafBeyondTheHighestExtendedLeafIsNotRead)
{
    CpuidDump dump = test::LoadDump("build-machine-amd.txt");
    test::SetLeaf(dump, 0x80000000, 0x80000006, 0, 0, 0);  // the bit is still recorded
    EXPECT_FALSE(HasInvariantTsc(*dump.Table()));
    EXPECT_FALSE(HasInvariantTsc(dump.Query()));
}

// The kernel reads the same bit and lists it as "nonstop_tsc" among the processor's flags.
TEST(InvariantTsc, LiveProcessorAgreesWithTheKernel)
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // The loop stops at the first flags line. If there is none, line ends up empty and the test is
    // skipped.
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    if (line.empty())
        GTEST_SKIP() << "no processor flags in /proc/cpuinfo";
    std::istringstream flags(line);
    bool nonstop = false;
    // Comparing whole words keeps a longer flag that contains this name from matching.
    for (std::string flag; flags >> flag;)
        nonstop = nonstop || flag == "nonstop_tsc";
    EXPECT_EQ(ProcessorHasInvariantTsc(), nonstop);
}

}  // namespace
}  // namespace stovix
