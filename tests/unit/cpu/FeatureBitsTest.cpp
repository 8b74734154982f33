/*
 * Checks how the 32-bit feature word is put together from CPUID leaves, execution probes and, for
 * processors without CPUID, the flag-test family. Most tests edit a recording, wrap it in a
 * one-processor set, compute the word with chosen probe verdicts and compare bits. The remaining
 * tests cover the rule for judging a SIMD exception and the table of labelled feature rows.
 */
#include "CpuTestSupport.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/FeatureFlagRows.h"

#include <csignal>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>

namespace stovix {
namespace {

// Builds a word from bit positions 0 to 31: {1, 28} gives 0x10000002. The one being shifted is
// unsigned, so position 31 is valid too.
std::uint32_t Bits(std::initializer_list<int> bits)
{
    std::uint32_t word = 0;
    for (int bit : bits)
        word |= std::uint32_t{1} << bit;
    return word;
}

std::uint32_t FeaturesOf(const ProcessorSet& set, const ExecutionProbes& probes)
{
    std::uint32_t bits = 0;
    EXPECT_TRUE(GetFeatures(set, 0, bits, probes));
    return bits;
}

std::uint32_t FeaturesOf(const std::string& dump, test::Verdicts verdicts = {})
{
    return FeaturesOf(test::SetOf(dump), test::Fixed(verdicts));
}

// The feature word of every recorded processor is in tests/data/cpuid-expected (the CpuidGolden
// test); the tests here vary the probes and the recordings.

TEST(FeatureBits, TheExecutionProbesDecideTheirBits)
{
    // The word with every probe passing is the baseline. Comparing whole words against it shows
    // that a failed probe clears its own bits and leaves the others alone.
    const std::uint32_t all = FeaturesOf("intel-pentium-iii.txt");
    EXPECT_EQ(FeaturesOf("intel-pentium-iii.txt", {.rdtsc = false}), all & ~Bits({6}));
    // Without SSE enabled by the system there is no Pentium III code either.
    EXPECT_EQ(FeaturesOf("intel-pentium-iii.txt", {.addps = false}), all & ~Bits({21, 31}));
    EXPECT_EQ(FeaturesOf("intel-pentium-iii.txt", {.simdException = false}), all & ~Bits({22}));
}

TEST(FeatureBits, TheSseTestsRunOnlyWhereTheirFeaturesAreReported)
{
    int addps = 0;
    int simd = 0;
    int rdtsc = 0;
    // Each probe counts its call and then passes. The counters are not reset between the two runs
    // below, so an unchanged rdtsc count of 1 means that the second run did not call it.
    ExecutionProbes counting{[&] { return ++rdtsc, true; }, [&] { return ++addps, true; }, [&] { return ++simd, true; },
                             [] { return true; }};
    FeaturesOf(test::SetOf("intel-pentium-ii.txt"), counting);  // no SSE
    EXPECT_EQ(addps + simd, 0);
    EXPECT_EQ(rdtsc, 1);

    CpuidDump noFxsave = test::LoadDump("intel-pentium-iii.txt");
    // Clears bit 24 (FXSAVE/FXRSTOR) and bit 4 (time-stamp counter), turning 0x0387fbff into
    // 0x0287fbef. Bit 25 (SSE) stays set, which separates the two SSE probes: one needs both bits,
    // the other SSE alone.
    test::SetLeaf(noFxsave, 1, 0x672, 0, 0, 0x0387fbff & ~(1u << 24) & ~(1u << 4));
    const std::uint32_t bits = FeaturesOf(test::SetOf(noFxsave), counting);
    EXPECT_EQ(addps, 0);  // SSE without FXSAVE/FXRSTOR
    EXPECT_EQ(simd, 1);
    EXPECT_EQ(rdtsc, 1);  // no time-stamp counter reported
    EXPECT_TRUE(feature::Has(bits, feature::kSse));
    EXPECT_FALSE(feature::Has(bits, feature::kSseEnabled));
    EXPECT_TRUE(feature::Has(bits, feature::kSimdExceptions));
}

TEST(FeatureBits, PentiumFourCodeNeedsPentiumThreeCodeAndSse2)
{
    const std::uint32_t p4 = FeaturesOf("intel-pentium-4.txt");
    EXPECT_TRUE(feature::Has(p4, feature::kSse2));
    EXPECT_TRUE(feature::WillExecutePentium4Code(p4));
    // SSE2 is still reported here, but a failed SSE probe removes the Pentium III bit, and the
    // Pentium 4 answer falls with it.
    EXPECT_FALSE(feature::WillExecutePentium4Code(FeaturesOf("intel-pentium-4.txt", {.addps = false})));
    EXPECT_FALSE(feature::WillExecutePentium4Code(FeaturesOf("intel-pentium-iii.txt")));
}

TEST(FeatureBits, FastSystemCallsOfEarlyPentiumProSteppingsAreCleared)
{
    struct Case {
        const char* dump;
        std::uint32_t signature;
        bool fastSystemCalls;
    };
    const Case cases[] = {
        {"intel-pentium-pro.txt", 0x612, false},   // family 6, model 1, stepping 2
        {"intel-pentium-pro.txt", 0x613, true},    // stepping 3
        {"intel-pentium-pro.txt", 0x632, true},    // model 3
        {"intel-pentium-pro.txt", 0x1612, false},  // type does not matter
        {"amd-athlon.txt", 0x612, true},           // only Intel's early steppings
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump(c.dump);
        const CpuidRegs leaf1 = dump.Get(1);
        // The recorded EDX is kept, so the signature and the vendor are what decide whether the
        // bit survives.
        test::SetLeaf(dump, 1, c.signature, 0, 0, leaf1.edx);
        EXPECT_EQ(feature::Has(FeaturesOf(test::SetOf(dump), test::Fixed()), feature::kFastSystemCalls),
                  c.fastSystemCalls)
            << c.dump << " " << std::hex << c.signature;
    }
}

// With all ones in ECX and EDX of both feature leaves, every bit that can be set is set. The
// result is 0xf7fffeff, so the test also proves that the other 30 bits are reachable.
TEST(FeatureBits, BitsEightAndTwentySevenAreNeverSet)
{
    CpuidDump dump = test::LoadDump("amd-athlon.txt");
    test::SetLeaf(dump, 1, 0x612, 0, 0xffffffff, 0xffffffff);
    test::SetLeaf(dump, 0x80000001, 0x712, 0, 0xffffffff, 0xffffffff);
    const std::uint32_t bits = FeaturesOf(test::SetOf(dump), test::Fixed());
    EXPECT_EQ(bits, ~Bits({8, 27}));
}

TEST(FeatureBits, WithoutCpuidTheX87ProbeAndTheFlagTestFamilyDecide)
{
    struct Case {
        std::uint32_t family;
        bool x87;
        std::uint32_t bits;
    };
    // Bit 1 follows the x87 probe, and bit 28 needs family 4 as well. When the probe fails, even
    // family 4 gives an empty word.
    const Case cases[] = {
        {4, true, Bits({1, 28})},
        {3, true, Bits({1})},
        {4, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeaturesOf(test::SetWithoutCpuid(c.family, -1), test::Fixed({.x87 = c.x87})), c.bits)
            << c.family << " " << c.x87;
}

TEST(SimdExceptionTest, PassesOnlyWhenTheDivisionRaisedTheSimdFloatingPointException)
{
    // The three values are whether a signal arrived, its number and its code. A signal by itself
    // is not enough: an illegal instruction means that the exception was not delivered as a
    // floating-point error.
    EXPECT_TRUE(SimdExceptionDelivered({true, SIGFPE, FPE_FLTDIV}));
    EXPECT_FALSE(SimdExceptionDelivered({}));                          // the division completed
    EXPECT_FALSE(SimdExceptionDelivered({true, SIGILL, ILL_ILLOPN}));  // no system support
    EXPECT_FALSE(SimdExceptionDelivered({true, SIGSEGV, 0}));
}

TEST(FeatureFlagRows, TwentySixRowsOfDistinctBitsWithTheirLabels)
{
    const auto rows = FeatureFlagRows();
    // Fatal on purpose, because the checks below index rows up to 25.
    ASSERT_EQ(rows.size(), 26u);
    std::set<int> bits;
    for (const FeatureFlagRow& row : rows) {
        // Insertion into the set reports false for a bit already present, which is how a duplicate
        // row is caught.
        EXPECT_TRUE(bits.insert(row.bit).second) << row.text;
        EXPECT_LT(row.bit, 27) << row.text;
        EXPECT_NE(row.bit, 8) << row.text;
    }
    // Labels are compared character by character, dots included, so a change to a row's text or
    // padding fails here.
    EXPECT_EQ(FeatureFlagLabel(rows[0]), "CPUID" + std::string(69, '.'));
    EXPECT_EQ(FeatureFlagLabel(rows[21]), "Processor can lock cahce lines" + std::string(49, '.'));
    EXPECT_EQ(rows[22].bit, feature::kSse);
    EXPECT_EQ(rows[25].bit, feature::kSimdExceptions);
    EXPECT_STREQ(FeatureFlagValue(true), "YES");
    EXPECT_STREQ(FeatureFlagValue(false), "NO");
}

}  // namespace
}  // namespace stovix
