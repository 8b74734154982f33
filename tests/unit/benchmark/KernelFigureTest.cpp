#include "KernelTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace stovix {
namespace {

using test::Kernel;

struct FigureCase {
    const char* name;
    int precision;
    long double elapsed;  // microseconds
    std::int32_t figure;
};

// C / t operations per microsecond, or 800000 / (t / 1000) for memory, truncated.
const FigureCase kFigures[] = {
    {"BenchMemRead", 1, 20'000.0L, 40'000},
    {"BenchMemMove", 3, 20'000.0L, 40'000},
    {"BenchFpSub", 1, 20'000.0L, 250},
    {"BenchFpSub", 3, 20'000.0L, 750},
    {"BenchIntAdd", 3, 20'000.0L, 7'500},
    {"BenchSseAdd", 3, 20'000.0L, 800},
    {"BenchMmxMul", 2, 20'000.0L, 8'000},
    {"Bench3DNowDiv", 3, 20'000.0L, 2'000},
    {"BenchFpSub", 1, 5'000'000.0L / 249.9L, 249},  // 249.9 is truncated, not rounded
    {"BenchMemCopy", 1, 800'000'000.0L / 1234.99L, 1234},
    {"BenchIntDiv", 1, 7'000'000.0L, 0},  // 0.71: below one
    {"BenchFpDiv", 1, 0.0L, 0},           // no time measured
    {"BenchMemWrite", 1, -3.5L, 0},       // overhead larger than the loop
    {"BenchIntAdd", 1, 1e-9L, std::numeric_limits<std::int32_t>::max()},
    {"BenchMemRead", 1, 1e-9L, std::numeric_limits<std::int32_t>::max()},
};

class KernelFigureTest : public testing::TestWithParam<FigureCase> {};

TEST_P(KernelFigureTest, DividesTheOperationsByTheElapsedTime)
{
    const FigureCase& c = GetParam();
    const BenchKernel& kernel = Kernel(c.name);
    EXPECT_EQ(KernelFigure(kernel, PlanKernel(kernel, c.precision), c.elapsed), c.figure);
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelFigureTest, testing::ValuesIn(kFigures));

TEST(TruncateFigure, CutsTowardZeroAndStaysInThirtyTwoBits)
{
    EXPECT_EQ(TruncateFigure(249.9L), 249);
    EXPECT_EQ(TruncateFigure(0.999L), 0);
    EXPECT_EQ(TruncateFigure(-249.9L), -249);
    EXPECT_EQ(TruncateFigure(2147483647.9L), 2147483647);
    EXPECT_EQ(TruncateFigure(2147483648.0L), 2147483647);
    EXPECT_EQ(TruncateFigure(-2147483648.5L), -2147483647 - 1);
    EXPECT_EQ(TruncateFigure(-1e30L), -2147483647 - 1);
    EXPECT_EQ(TruncateFigure(std::numeric_limits<long double>::infinity()), 2147483647);
    EXPECT_EQ(TruncateFigure(std::numeric_limits<long double>::quiet_NaN()), 0);
}

// A whole kernel call with a stopwatch that reports 20,000 microseconds: the figure comes from the
// planned work, whatever the loop did. The loop is cut to a few passes to keep the test quick.
struct CallCase {
    const char* name;
    int precision;
    std::int32_t figure;
};

void PrintTo(const CallCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.precision;
}
void PrintTo(const FigureCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.precision;
}

class KernelCallTest : public testing::TestWithParam<CallCase> {};

TEST_P(KernelCallTest, TimesOnlyTheLoopAndReportsThePlannedWork)
{
    const BenchKernel& kernel = Kernel(GetParam().name);
    if (!test::CanRun(kernel))
        GTEST_SKIP() << "this processor has no 3DNow!";

    std::vector<std::string> journal;
    KernelProbe probe;
    std::uintptr_t frameAddress = 1;
    probe.prepared = [&](KernelFrame& frame) {
        journal.push_back("prepared");
        frame.n = 3;
        frameAddress = reinterpret_cast<std::uintptr_t>(&frame);
    };
    probe.finished = [&](const KernelFrame&) { journal.push_back("finished"); };
    KernelEnvironment environment = test::FakeEnvironment(20'000.0L, &journal);
    environment.probe = &probe;

    EXPECT_EQ(RunBenchKernel(kernel, GetParam().precision, environment), GetParam().figure);
    // One stopwatch per call, made before the preparation; started after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"made", "prepared", "start", "stop", "finished"}));
    // The frame starts a page wherever the stack is, so its place cannot change the figures.
    EXPECT_EQ(frameAddress % 4096, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelCallTest,
                         testing::Values(CallCase{"BenchMemRead", 1, 40'000}, CallCase{"BenchMemWrite", 2, 40'000},
                                         CallCase{"BenchFpSub", 1, 250}, CallCase{"BenchIntAdd", 3, 7'500},
                                         CallCase{"BenchSseAdd", 3, 800}, CallCase{"BenchMmxMul", 2, 8'000},
                                         CallCase{"Bench3DNowAdd", 2, 2'000}),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

TEST(BenchKernels, TheSystemStopwatchGivesAPositiveFigure)
{
    // 51,200,000 byte reads; only that the pieces fit together, not how fast they are.
    EXPECT_GT(RunBenchKernel(*FindBenchKernel("BenchMemRead"), 1), 0);
}

}  // namespace
}  // namespace stovix
