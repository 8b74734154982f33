/*
 * Checks the work each kernel is planned to do, without running any loop. Every row of kPlans is
 * looked up by name in the kernel table, and its plan is compared at precisions 1 to 3 and at
 * values outside that range. Further tests hold the table to the same order as kPlans and check
 * the factors by which precision scales the work. A kernel added to the table therefore needs a
 * row at the same position here.
 */
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

using test::Kernel;

// Repeat bound, loop passes (innermost) and operation count at Precision 1, 2 and 3.
struct Work {
    std::int32_t n;
    // Equals n for loops that begin at 0 or count down to 1, n - 1 for those that begin at 1, and
    // n times the accesses in a sweep for the memory kernels.
    std::int64_t passes;
    // Derived from n rather than from the passes: BenchIntDiv makes 4,999,999 passes and counts
    // 5,000,000 operations. MMX and SSE count 4 for each unit of n, 3DNow! 2, and the memory
    // kernels 0.
    std::int64_t operations;
};

struct PlanCase {
    const char* name;
    int stringId;
    int controlId;
    Work low, medium, high;
};

// 10,000 sweeps of 5 x 1,024 = 5,120 accesses each.
constexpr std::int64_t kSweepAccesses = 10'000LL * 5 * 1024;  // 51,200,000

// Integer and floating-point bounds grow 1, 2, 3 times with the precision, MMX and SSE bounds 1,
// 2, 4 times, and 3DNow! and memory bounds not at all. BenchMmxAdd at 3 has the bound 20,000,000 x
// 4 = 80,000,000, hence 79,999,999 passes and 80,000,000 x 4 = 320,000,000 operations.
const PlanCase kPlans[] = {
    {"BenchIntAdd",
     6022,
     1026,
     {50'000'000, 50'000'000, 50'000'000},
     {100'000'000, 100'000'000, 100'000'000},
     {150'000'000, 150'000'000, 150'000'000}},
    {"BenchIntSub",
     6023,
     1027,
     {50'000'000, 50'000'000, 50'000'000},
     {100'000'000, 100'000'000, 100'000'000},
     {150'000'000, 150'000'000, 150'000'000}},
    {"BenchIntMul",
     6024,
     1028,
     {50'000'000, 50'000'000, 50'000'000},
     {100'000'000, 100'000'000, 100'000'000},
     {150'000'000, 150'000'000, 150'000'000}},
    {"BenchIntDiv",
     6025,
     1029,
     {5'000'000, 4'999'999, 5'000'000},
     {10'000'000, 9'999'999, 10'000'000},
     {15'000'000, 14'999'999, 15'000'000}},
    {"BenchFpAdd",
     6026,
     1030,
     {50'000'000, 49'999'999, 50'000'000},
     {100'000'000, 99'999'999, 100'000'000},
     {150'000'000, 149'999'999, 150'000'000}},
    {"BenchFpSub",
     6027,
     1031,
     {5'000'000, 4'999'999, 5'000'000},
     {10'000'000, 9'999'999, 10'000'000},
     {15'000'000, 14'999'999, 15'000'000}},
    {"BenchFpMul",
     6028,
     1032,
     {5'000'000, 4'999'999, 5'000'000},
     {10'000'000, 9'999'999, 10'000'000},
     {15'000'000, 14'999'999, 15'000'000}},
    {"BenchFpDiv",
     6029,
     1033,
     {5'000'000, 4'999'999, 5'000'000},
     {10'000'000, 9'999'999, 10'000'000},
     {15'000'000, 14'999'999, 15'000'000}},
    {"BenchMmxAdd",
     6030,
     1038,
     {20'000'000, 19'999'999, 80'000'000},
     {40'000'000, 39'999'999, 160'000'000},
     {80'000'000, 79'999'999, 320'000'000}},
    {"BenchMmxSub",
     6031,
     1039,
     {20'000'000, 19'999'999, 80'000'000},
     {40'000'000, 39'999'999, 160'000'000},
     {80'000'000, 79'999'999, 320'000'000}},
    {"BenchMmxMul",
     6032,
     1041,
     {20'000'000, 19'999'999, 80'000'000},
     {40'000'000, 39'999'999, 160'000'000},
     {80'000'000, 79'999'999, 320'000'000}},
    {"BenchSseAdd",
     6033,
     1046,
     {1'000'000, 1'000'000, 4'000'000},
     {2'000'000, 2'000'000, 8'000'000},
     {4'000'000, 4'000'000, 16'000'000}},
    {"BenchSseSub",
     6034,
     1047,
     {1'000'000, 1'000'000, 4'000'000},
     {2'000'000, 2'000'000, 8'000'000},
     {4'000'000, 4'000'000, 16'000'000}},
    {"BenchSseMul",
     6035,
     1048,
     {1'000'000, 1'000'000, 4'000'000},
     {2'000'000, 2'000'000, 8'000'000},
     {4'000'000, 4'000'000, 16'000'000}},
    {"BenchSseDiv",
     6036,
     1049,
     {1'000'000, 1'000'000, 4'000'000},
     {2'000'000, 2'000'000, 8'000'000},
     {4'000'000, 4'000'000, 16'000'000}},
    {"Bench3DNowAdd",
     6037,
     1042,
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000}},
    {"Bench3DNowSub",
     6038,
     1043,
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000}},
    {"Bench3DNowMul",
     6039,
     1044,
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000}},
    {"Bench3DNowDiv",
     6040,
     1045,
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000},
     {20'000'000, 19'999'999, 40'000'000}},
    {"BenchMemRead", 6041, 1050, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}},
    {"BenchMemWrite",
     6042,
     1051,
     {10'000, kSweepAccesses, 0},
     {10'000, kSweepAccesses, 0},
     {10'000, kSweepAccesses, 0}},
    {"BenchMemCopy", 6043, 1052, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}},
    {"BenchMemMove", 6044, 1053, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}, {10'000, kSweepAccesses, 0}},
};

// Lets GoogleTest print the kernel's name for a failing parameter instead of its bytes.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class KernelPlanTest : public testing::TestWithParam<PlanCase> {};

void ExpectWork(const BenchKernel& kernel, int precision, const Work& work)
{
    // Failures are reported at the lines below for every precision alike, so the trace is what
    // tells which call failed.
    SCOPED_TRACE(testing::Message() << "Precision " << precision);
    const KernelPlan plan = PlanKernel(kernel, precision);
    EXPECT_EQ(plan.n, work.n);
    EXPECT_EQ(plan.passes, work.passes);
    EXPECT_EQ(plan.operations, work.operations);
}

TEST_P(KernelPlanTest, RepeatBoundPassesAndOperationsFollowThePrecision)
{
    const PlanCase& c = GetParam();
    // Throws for a name the table lacks, so a missing kernel fails the test before anything is
    // read from it.
    const BenchKernel& kernel = Kernel(c.name);
    EXPECT_EQ(kernel.stringId, c.stringId);
    EXPECT_EQ(kernel.controlId, c.controlId);
    ExpectWork(kernel, 1, c.low);
    ExpectWork(kernel, 2, c.medium);
    ExpectWork(kernel, 3, c.high);
    // An edited registry may hold any value; outside 1 to 3 the kernel runs as at 1.
    for (int odd : {0, -1, 4, 5, 1000})
        ExpectWork(kernel, odd, c.low);
}

INSTANTIATE_TEST_SUITE_P(AllKernels, KernelPlanTest, testing::ValuesIn(kPlans),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(BenchKernelTable, ListsEveryKernelOnceInRunOrder)
{
    // Has to stop the test on a mismatch, because the loop below indexes kPlans with the table's
    // size and could run past its end.
    ASSERT_EQ(std::size(kPlans), kBenchKernels.size());
    for (std::size_t i = 0; i < kBenchKernels.size(); ++i)
        EXPECT_STREQ(kBenchKernels[i].name, kPlans[i].name) << "row " << i;
    // Sets follow each other in the run's order, never interleaved.
    for (std::size_t i = 1; i < kBenchKernels.size(); ++i)
        EXPECT_LE(static_cast<int>(kBenchKernels[i - 1].set), static_cast<int>(kBenchKernels[i].set));
    // An unknown name must give null, not a near match; the Kernel helper depends on that to
    // throw.
    EXPECT_EQ(FindBenchKernel("BenchSeeDiv"), nullptr);
}

// None stays at 1, Linear equals the precision, and Doubling is 1, 2, 4. Precisions outside 1 to 3
// give 1 on every scale, which is why ExpectWork expects the low plan for them.
TEST(PrecisionFactor, ThreeQuadruplesMmxAndSseButTriplesIntegerAndFloatingPoint)
{
    struct Row {
        int precision, none, linear, doubling;
    };
    for (const Row& r :
         {Row{1, 1, 1, 1}, Row{2, 1, 2, 2}, Row{3, 1, 3, 4}, Row{0, 1, 1, 1}, Row{4, 1, 1, 1}, Row{-3, 1, 1, 1}}) {
        SCOPED_TRACE(r.precision);
        EXPECT_EQ(PrecisionFactor(PrecisionScale::None, r.precision), r.none);
        EXPECT_EQ(PrecisionFactor(PrecisionScale::Linear, r.precision), r.linear);
        EXPECT_EQ(PrecisionFactor(PrecisionScale::Doubling, r.precision), r.doubling);
    }
}

}  // namespace
}  // namespace stovix
