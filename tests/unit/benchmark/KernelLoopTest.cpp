// The timed loops, run for a few passes through the kernel's probe and compared, field by field,
// with a plain model of the loop the kernel describes. The model also counts its passes, and that
// count must be what the kernel's plan says a loop of that bound makes.
#include "KernelTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace stovix {
namespace {

using test::Kernel;

// Lanes of 64- and 128-bit values.
struct Dwords {
    std::int32_t lane[2];
};
struct Words {
    std::int16_t lane[4];
};
struct Floats {
    float lane[2];
};

// Copies the bits with memcpy because reading them through a pointer to another type would break
// the aliasing rules. T may be at most 8 bytes, or the copy would read past `bits`.
template <typename T>
T As(std::uint64_t bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The reverse of As: T must be at least 8 bytes long, and only its first 8 would be kept.
template <typename T>
std::uint64_t Bits(const T& value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reduces a value modulo 2^32, as a 32-bit register does: 2,147,483,648 becomes -2,147,483,648.
// Callers widen their operands to 64 bits first, because signed overflow in 32 bits would be
// undefined.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Adds the two 32-bit lanes separately, so a carry out of the low lane never reaches the high one,
// as it would in a plain 64-bit sum.
std::uint64_t Paddd(std::uint64_t a, std::uint64_t b)
{
    Dwords x = As<Dwords>(a), y = As<Dwords>(b);
    for (int i = 0; i < 2; ++i)
        x.lane[i] = Wrap(std::int64_t{x.lane[i]} + y.lane[i]);
    return Bits(x);
}

std::uint64_t Psubd(std::uint64_t a, std::uint64_t b)
{
    Dwords x = As<Dwords>(a), y = As<Dwords>(b);
    for (int i = 0; i < 2; ++i)
        x.lane[i] = Wrap(std::int64_t{x.lane[i]} - y.lane[i]);
    return Bits(x);
}

// Multiplies signed 16-bit words and adds neighbouring products: words 0 and 1 go to lane 0, words
// 2 and 3 to lane 1. A sum leaves the 32-bit range only when all four of its words are -32768,
// giving 2^31, which Wrap turns into -2^31.
std::uint64_t Pmaddwd(std::uint64_t a, std::uint64_t b)
{
    const Words x = As<Words>(a), y = As<Words>(b);
    Dwords r{};
    for (int i = 0; i < 2; ++i)
        r.lane[i] =
            Wrap(std::int64_t{x.lane[2 * i]} * y.lane[2 * i] + std::int64_t{x.lane[2 * i + 1]} * y.lane[2 * i + 1]);
    return Bits(r);
}

template <typename Op>
std::uint64_t FloatLanes(std::uint64_t a, std::uint64_t b, Op op)
{
    Floats x = As<Floats>(a);
    const Floats y = As<Floats>(b);
    for (int i = 0; i < 2; ++i)
        x.lane[i] = op(x.lane[i], y.lane[i]);
    return Bits(x);
}

// What a loop does, in plain code: changes `f` as the kernel's loop would and returns its passes.
using Model = std::int64_t (*)(KernelFrame& f);

// The comparison is signed, so a bound at or below `first` makes no pass. From 1 with n = 7 there
// are 6 passes and the counter ends at 7. The counter lives in the frame because bodies read it
// and its final value is compared too.
std::int64_t CountUp(KernelFrame& f, std::int32_t first, void (*body)(KernelFrame&))
{
    std::int64_t passes = 0;
    for (f.counter = first; f.counter < f.n; ++f.counter, ++passes)
        body(f);
    return passes;
}

// The loop variable is itself floating point and steps by `fone`. With fone = 1 and n = 7, fi
// takes the values 1 to 6 in the bodies and ends at 7. A zero `fone` with a positive bound would
// never finish.
std::int64_t FpLoop(KernelFrame& f, void (*body)(KernelFrame&))
{
    std::int64_t passes = 0;
    for (f.fi = f.fone; static_cast<double>(f.n) > f.fi; f.fi = f.fi + f.fone, ++passes)
        body(f);
    return passes;
}

// The row is the innermost index, so successive accesses lie kColumns elements apart. Passes count
// single accesses, not sweeps. With n = 0 only `sweep` is written; `column` and `row` keep their
// prepared values.
std::int64_t Sweeps(KernelFrame& f, void (*access)(KernelFrame&, int element))
{
    std::int64_t passes = 0;
    for (f.sweep = 0; f.sweep < f.n; ++f.sweep)
        for (f.column = 0; f.column < KernelFrame::kColumns; ++f.column)
            for (f.row = 0; f.row < KernelFrame::kRows; ++f.row, ++passes)
                access(f, f.row * KernelFrame::kColumns + f.column);
    return passes;
}

// The bound is compared as unsigned, so -1 would mean 4,294,967,295 passes. This kernel therefore
// has its own bounds in kLoops instead of kCounts, which contains -1.
std::int64_t IntAdd(KernelFrame& f)
{
    std::int64_t passes = 0;
    for (f.counter = 0; static_cast<std::uint32_t>(f.counter) < static_cast<std::uint32_t>(f.n); ++f.counter, ++passes)
        f.acc = Wrap(std::int64_t{f.acc} + f.counter);
    return passes;
}

// Counts down from n to 1, so n = 7 makes 7 passes and leaves the counter at 0, while n = -1 makes
// none and leaves it at -1.
std::int64_t IntSub(KernelFrame& f)
{
    std::int64_t passes = 0;
    for (f.counter = f.n; f.counter >= 1; --f.counter, ++passes)
        f.acc = Wrap(std::int64_t{f.acc} - f.counter);
    return passes;
}

std::int64_t IntMul(KernelFrame& f)
{
    return CountUp(f, 0, [](KernelFrame& g) { g.acc = Wrap(std::int64_t{g.acc} * g.counter); });
}

// Starts at 1, as a first pass with counter 0 would divide by zero.
std::int64_t IntDiv(KernelFrame& f)
{
    return CountUp(f, 1, [](KernelFrame& g) { g.acc = g.acc / g.counter; });
}

// The grouping must follow the loop exactly: floating-point addition is not associative, and the
// results are compared bit for bit.
std::int64_t FpAdd(KernelFrame& f)
{
    return FpLoop(f, [](KernelFrame& g) { g.fx = (g.fi + g.fk) + g.fx; });
}

// Subtracts fi and then fk in two roundings; subtracting their sum could differ in the last bit.
std::int64_t FpSub(KernelFrame& f)
{
    return FpLoop(f, [](KernelFrame& g) { g.fx = (g.fx - g.fi) - g.fk; });
}

std::int64_t FpMul(KernelFrame& f)
{
    return FpLoop(f, [](KernelFrame& g) { g.fx = g.fx * g.fi; });
}

std::int64_t FpDiv(KernelFrame& f)
{
    return FpLoop(f, [](KernelFrame& g) { g.fx = g.fx / g.fk; });
}

// The inputs do not change, so each pass writes the same mmR, and only the counter shows how many
// passes were made. The same holds for the other MMX models, the SSE models and the 3DNow! models
// except division.
std::int64_t MmxAdd(KernelFrame& f)
{
    return CountUp(f, 1, [](KernelFrame& g) { g.mmR = Paddd(g.mmA, g.mmB); });
}

// Takes B minus A, while the SSE and 3DNow! subtractions take A minus B.
std::int64_t MmxSub(KernelFrame& f)
{
    return CountUp(f, 1, [](KernelFrame& g) { g.mmR = Psubd(g.mmB, g.mmA); });
}

std::int64_t MmxMul(KernelFrame& f)
{
    return CountUp(f, 1, [](KernelFrame& g) { g.mmR = Pmaddwd(g.mmA, g.mmB); });
}

template <typename Op>
void SseLanes(KernelFrame& f, Op op)
{
    for (int i = 0; i < 4; ++i)
        f.psR[i] = op(f.psA[i], f.psB[i]);
}

std::int64_t SseAdd(KernelFrame& f)
{
    return CountUp(f, 0, [](KernelFrame& g) { SseLanes(g, [](float a, float b) { return a + b; }); });
}

std::int64_t SseSub(KernelFrame& f)
{
    return CountUp(f, 0, [](KernelFrame& g) { SseLanes(g, [](float a, float b) { return a - b; }); });
}

std::int64_t SseMul(KernelFrame& f)
{
    return CountUp(f, 0, [](KernelFrame& g) { SseLanes(g, [](float a, float b) { return a * b; }); });
}

std::int64_t SseDiv(KernelFrame& f)
{
    return CountUp(f, 0, [](KernelFrame& g) { SseLanes(g, [](float a, float b) { return a / b; }); });
}

// The 3DNow! models hold for operands whose results are exact: the hardware's rounding and its
// reciprocal approximation then give the same bits as plain arithmetic.
std::int64_t ThreeDNowAdd(KernelFrame& f)
{
    return CountUp(f, 1,
                   [](KernelFrame& g) { g.mmR = FloatLanes(g.mmA, g.mmB, [](float a, float b) { return a + b; }); });
}

std::int64_t ThreeDNowSub(KernelFrame& f)
{
    return CountUp(f, 1,
                   [](KernelFrame& g) { g.mmR = FloatLanes(g.mmA, g.mmB, [](float a, float b) { return a - b; }); });
}

std::int64_t ThreeDNowMul(KernelFrame& f)
{
    return CountUp(f, 1,
                   [](KernelFrame& g) { g.mmR = FloatLanes(g.mmA, g.mmB, [](float a, float b) { return a * b; }); });
}

// The reciprocal stays in mmB for the next pass, so the result depends on whether the number of
// passes is odd or even. With A = 3 and B = 4 in the low lane, the first pass leaves B = 0.25 and
// R = 0.75, the second B = 4 and R = 12.
std::int64_t ThreeDNowDiv(KernelFrame& f)
{
    return CountUp(f, 1, [](KernelFrame& g) {
        // The reciprocal of B's low lane, in both lanes, replaces B.
        const float reciprocal = 1.0f / As<Floats>(g.mmB).lane[0];
        g.mmB = Bits(Floats{{reciprocal, reciprocal}});
        g.mmR = FloatLanes(g.mmA, g.mmB, [](float a, float b) { return a * b; });
    });
}

std::int64_t MemRead(KernelFrame& f)
{
    return Sweeps(f, [](KernelFrame& g, int e) { g.readByte = g.x[e]; });
}

std::int64_t MemWrite(KernelFrame& f)
{
    return Sweeps(f, [](KernelFrame& g, int e) { g.x[e] = 0xFF; });
}

std::int64_t MemCopy(KernelFrame& f)
{
    return Sweeps(f, [](KernelFrame& g, int e) { g.x[e] = g.y[e]; });
}

// Each source byte is cleared only after it has been copied, so a second sweep copies zeros over
// what the first one moved.
std::int64_t MemMove(KernelFrame& f)
{
    return Sweeps(f, [](KernelFrame& g, int e) {
        g.x[e] = g.y[e];
        g.y[e] = 0;
    });
}

// Every field, bit for bit, so that a loop that writes where it should not is caught too.
void ExpectSameFrame(const KernelFrame& actual, const KernelFrame& expected)
{
// memcmp serves scalars and arrays alike, tells 0.0 from -0.0 and lets equal NaN bit patterns
// match, none of which == would do. The field's name is added to the failure message.
#define STOVIX_EXPECT_FIELD(field) \
    EXPECT_EQ(0, std::memcmp(&actual.field, &expected.field, sizeof actual.field)) << #field
    STOVIX_EXPECT_FIELD(n);
    STOVIX_EXPECT_FIELD(counter);
    STOVIX_EXPECT_FIELD(acc);
    STOVIX_EXPECT_FIELD(fi);
    STOVIX_EXPECT_FIELD(fx);
    STOVIX_EXPECT_FIELD(fk);
    STOVIX_EXPECT_FIELD(fone);
    STOVIX_EXPECT_FIELD(mmA);
    STOVIX_EXPECT_FIELD(mmB);
    STOVIX_EXPECT_FIELD(mmR);
    STOVIX_EXPECT_FIELD(psA);
    STOVIX_EXPECT_FIELD(psB);
    STOVIX_EXPECT_FIELD(psR);
    STOVIX_EXPECT_FIELD(sweep);
    STOVIX_EXPECT_FIELD(column);
    STOVIX_EXPECT_FIELD(row);
    STOVIX_EXPECT_FIELD(readByte);
    STOVIX_EXPECT_FIELD(x);
    STOVIX_EXPECT_FIELD(y);
#undef STOVIX_EXPECT_FIELD
}

struct LoopCase {
    const char* name;
    Model model;
    // Each value replaces the planned repeat bound in a separate kernel call.
    std::vector<std::int32_t> bounds;
    // Replaces the prepared operands (3DNow!: values whose results are exact).
    void (*operands)(KernelFrame&) = nullptr;
};

// The reciprocal of 4 is exactly 0.25, and all sums, differences and products of these values fit
// a float exactly, as the 3DNow! models require.
void ThreeDNowOperands(KernelFrame& f)
{
    f.mmA = Bits(Floats{{3.0f, -6.0f}});
    f.mmB = Bits(Floats{{4.0f, 4.0f}});  // both lanes alike, as PFRCPIT1 refines lane by lane
}

// -1 and 0 must make no pass, and 1 separates loops that begin at 0, with one pass, from those
// that begin at 1, with none. These two lists must stay above kLoops, which copies them during
// static initialization in order of definition.
const std::vector<std::int32_t> kCounts = {-1, 0, 1, 2, 3, 7};
// Two sweeps are needed to see the second sweep of BenchMemMove read the zeros left by the first.
const std::vector<std::int32_t> kSweeps = {0, 1, 2};

const LoopCase kLoops[] = {
    {"BenchIntAdd", IntAdd, {0, 1, 2, 3, 7, 100}},
    {"BenchIntSub", IntSub, kCounts},
    {"BenchIntMul", IntMul, kCounts},
    {"BenchIntDiv", IntDiv, kCounts},
    {"BenchFpAdd", FpAdd, kCounts},
    {"BenchFpSub", FpSub, kCounts},
    {"BenchFpMul", FpMul, kCounts},
    {"BenchFpDiv", FpDiv, kCounts},
    {"BenchMmxAdd", MmxAdd, kCounts},
    {"BenchMmxSub", MmxSub, kCounts},
    {"BenchMmxMul", MmxMul, kCounts},
    {"BenchSseAdd", SseAdd, kCounts},
    {"BenchSseSub", SseSub, kCounts},
    {"BenchSseMul", SseMul, kCounts},
    {"BenchSseDiv", SseDiv, kCounts},
    {"Bench3DNowAdd", ThreeDNowAdd, kCounts, ThreeDNowOperands},
    {"Bench3DNowSub", ThreeDNowSub, kCounts, ThreeDNowOperands},
    {"Bench3DNowMul", ThreeDNowMul, kCounts, ThreeDNowOperands},
    {"Bench3DNowDiv", ThreeDNowDiv, kCounts, ThreeDNowOperands},
    {"BenchMemRead", MemRead, kSweeps},
    {"BenchMemWrite", MemWrite, kSweeps},
    {"BenchMemCopy", MemCopy, kSweeps},
    {"BenchMemMove", MemMove, kSweeps},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoopCase; otherwise the parameter would be printed as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class KernelLoopTest : public testing::TestWithParam<LoopCase> {};

// For each bound the probe copies the frame just before and just after the real loop. The model
// then replays the loop on the first copy, and its result must match the second in every compared
// field.
TEST_P(KernelLoopTest, MakesThePlannedPassesAndComputesWhatTheModelDoes)
{
    const LoopCase& c = GetParam();
    const BenchKernel& kernel = Kernel(c.name);
    if (!test::CanRun(kernel))
        GTEST_SKIP() << "this processor has no 3DNow!";

    for (std::int32_t bound : c.bounds) {
        SCOPED_TRACE(testing::Message() << "bound " << bound);
        KernelFrame before, after;
        KernelProbe probe;
        probe.prepared = [&](KernelFrame& frame) {
            frame.n = bound;
            if (c.operands)
                c.operands(frame);
            // Copied last, so that the model starts with the replaced bound and operands as well.
            before = frame;
        };
        probe.finished = [&](const KernelFrame& frame) { after = frame; };
        KernelEnvironment environment = test::FakeEnvironment(1.0L);
        environment.random = test::FixedRand;
        environment.probe = &probe;
        // The index is shared by the whole test program; resetting it gives every bound the same
        // operands, whichever tests ran before.
        test::g_fixedRandIndex = 0;

        // The returned figure is ignored, since it follows the plan for precision 1 and not the
        // bound set in the probe.
        RunBenchKernel(kernel, 1, environment);

        KernelFrame expected = before;
        const std::int64_t passes = c.model(expected);
        EXPECT_EQ(passes, KernelPasses(kernel, bound));
        ExpectSameFrame(after, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, KernelLoopTest, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(KernelLoops, ResultsDependOnThePassesMade)
{
    // Spot values, so that the models above are not the only witness.
    KernelFrame f;
    f.n = 7;
    // These preparations must not draw random numbers, since the generator passed here is null.
    // Division truncates at each step: 20,000,000, 10,000,000, 3,333,333, 833,333, 166,666,
    // 27,777.
    PrepareIntDiv(f, nullptr);
    LoopIntDiv(f);
    EXPECT_EQ(f.acc, 20'000'000 / 720);  // 20,000,000 / 6!

    f.n = 4;
    PrepareFpMul(f, nullptr);
    LoopFpMul(f);
    EXPECT_DOUBLE_EQ(f.fx, 1.1234577894210815 * 6.0);  // x * 1 * 2 * 3

    // The bound is set before the preparation because acc starts from it. The loop then takes away
    // 5 + 4 + 3 + 2 + 1 = 15.
    f.n = 5;
    PrepareIntSub(f, nullptr);
    LoopIntSub(f);
    EXPECT_EQ(f.acc, 5 - 15);

    f.n = 5;
    PrepareIntMul(f, nullptr);
    f.acc = 1;
    LoopIntMul(f);
    EXPECT_EQ(f.acc, 0);  // the first pass multiplies by 0
}

// Calls the loop directly, without preparation or probe, so operands and bound are set by hand.
TEST(KernelLoops, ThreeDNowDivisionAlternatesBetweenAValueAndItsReciprocal)
{
    if (!test::Has3DNow())
        GTEST_SKIP() << "this processor has no 3DNow!";
    KernelFrame f;
    ThreeDNowOperands(f);
    f.n = 2;  // one pass
    Loop3DNowDiv(f);
    EXPECT_EQ(As<Floats>(f.mmB).lane[0], 0.25f);
    EXPECT_EQ(As<Floats>(f.mmR).lane[1], -1.5f);
    f.n = 3;  // two passes
    // The first run left 0.25 in mmB; without this reset two more passes would end at 0.25 instead
    // of 4.
    ThreeDNowOperands(f);
    Loop3DNowDiv(f);
    EXPECT_EQ(As<Floats>(f.mmB).lane[1], 4.0f);
    EXPECT_EQ(As<Floats>(f.mmR).lane[0], 12.0f);
}

}  // namespace
}  // namespace stovix
