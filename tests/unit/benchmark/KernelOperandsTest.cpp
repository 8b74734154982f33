/*
 * Checks the values the kernels start from: the random sequence, the packing of words into bytes,
 * and what each preparation writes into a KernelFrame. No timed loop runs here; preparations are
 * called directly or through the kernel table. Tests whose expected operands depend on the numbers
 * drawn first set the shared g_fixedRandIndex to 0, or an earlier test would shift the sequence.
 */
#include "KernelTestSupport.h"

#include "core/benchmark/KernelRand.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

std::array<std::uint8_t, 8> BytesOf(std::uint64_t value)
{
    std::array<std::uint8_t, 8> bytes;
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

using Bytes = std::array<std::uint8_t, 8>;

// A new thread gives a fresh sequence even if this thread has already drawn numbers, and the join
// makes the values readable here.
TEST(KernelRand, IsTheRuntimeSequenceStartingAfreshOnEveryThread)
{
    std::array<int, 6> values{};
    std::thread([&] {
        for (int& v : values)
            v = KernelRand();
    }).join();
    EXPECT_EQ(values, (std::array<int, 6>{41, 18467, 6334, 26500, 19169, 15724}));
}

// The first argument fills the low four bytes, the second the high four. 0x0100 is 256 and becomes
// 0x7F, 0xFEFF is -257 and becomes 0x80, and 0x0042 fits and stays.
TEST(PackSignedWordsToBytes, SaturatesEachWordToASignedByte)
{
    // Words 0x7FFF, 0x8000, 0x0042, 0xFF80 and 0x0100, 0xFEFF, 0x007F, 0xFF7F.
    EXPECT_EQ(BytesOf(PackSignedWordsToBytes(0xFF80'0042'8000'7FFFull, 0xFF7F'007F'FEFF'0100ull)),
              (Bytes{0x7F, 0x80, 0x42, 0x80, 0x7F, 0x80, 0x7F, 0x80}));
}

TEST(KernelOperands, MmxOperandsArePackedFromFourRandomNumbers)
{
    KernelFrame f;
    test::g_fixedRandIndex = 0;
    PrepareMmx(f, test::FixedRand);
    // A from 41 x 300 = 0x300C and 18467 x 200 = 0x385B58; B from 6334 x 300 = 0x1CFEA8 and
    // 26500 x 200 = 0x50DF20.
    EXPECT_EQ(BytesOf(f.mmA), (Bytes{0x7F, 0x00, 0x00, 0x00, 0x7F, 0x38, 0x00, 0x00}));
    // Words are read as signed: 0xFEA8 is -344 and saturates to 0x80, while the upper word 0x001C
    // fits.
    EXPECT_EQ(BytesOf(f.mmB), (Bytes{0x80, 0x1C, 0x00, 0x00, 0x80, 0x50, 0x00, 0x00}));
    EXPECT_EQ(test::g_fixedRandIndex, 4u);
}

TEST(KernelOperands, SseOperandsAreSinglePrecisionInAllFourLanes)
{
    KernelFrame f;
    test::g_fixedRandIndex = 0;
    PrepareSse(f, test::FixedRand);
    // The product is formed in double and rounded once to float; the lanes must equal that
    // exactly.
    const float a = static_cast<float>(41 * 211.123456789);
    const float b = static_cast<float>(18467 * 313.123456789);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(f.psA[lane], a);
        EXPECT_EQ(f.psB[lane], b);
    }
    EXPECT_EQ(a, 8656.0615234375f);
    // SSE instructions with aligned memory operands fault on an address that is not a multiple of
    // 16.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.psA) % 16, 0u);
}

// The products are stored as integers, not converted to float: 41 x 3 = 123 leaves the high lane
// zero.
TEST(KernelOperands, ThreeDNowOperandsAreRawIntegerBits)
{
    KernelFrame f;
    test::g_fixedRandIndex = 0;
    Prepare3DNow(f, test::FixedRand);
    EXPECT_EQ(f.mmA, 41u * 3);
    EXPECT_EQ(f.mmB, 18467u * 2);
}

struct StartCase {
    const char* name;
    std::int32_t acc;
    double x;
    double k;
};

TEST(KernelOperands, StartValues)
{
    const StartCase cases[] = {
        {"BenchIntAdd", 0, 0.0, 0.0},
        {"BenchIntSub", 50'000'000, 0.0, 0.0},  // N
        {"BenchIntMul", 1, 0.0, 0.0},
        {"BenchIntDiv", 20'000'000, 0.0, 0.0},
        {"BenchFpAdd", 0, 1.1234568357467651, 1.1234567891234568},
        {"BenchFpSub", 0, 20'000'000.0, 1.1234567891234568},
        {"BenchFpMul", 0, 1.1234577894210815, 0.0},
        {"BenchFpDiv", 0, 20'000'000.0, 0.12345679104328156},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        KernelFrame f;
        // Must precede the preparation, since BenchIntSub copies n into acc.
        f.n = 50'000'000;
        test::Kernel(c.name).prepare(f, test::FixedRand);
        EXPECT_EQ(f.acc, c.acc);
        EXPECT_EQ(f.fx, c.x);
        EXPECT_EQ(f.fk, c.k);
    }
}

TEST(KernelOperands, MemoryBuffersAreFilledAsEachKernelNeeds)
{
    struct Fill {
        const char* name;
        int x, y;  // -1: left as it was
    };
    for (const Fill& c : {Fill{"BenchMemRead", 0xFF, -1}, Fill{"BenchMemWrite", -1, -1},
                          Fill{"BenchMemCopy", 0x00, 0xFF}, Fill{"BenchMemMove", 0xFF, 0xFF}}) {
        SCOPED_TRACE(c.name);
        KernelFrame f;
        // The pattern differs from both fill values, so a buffer left alone can be told from one
        // filled with 0x00 or 0xFF.
        std::memset(f.x, 0x5A, sizeof f.x);
        std::memset(f.y, 0x5A, sizeof f.y);
        test::Kernel(c.name).prepare(f, test::FixedRand);
        for (int e = 0; e < KernelFrame::kCells; ++e) {
            ASSERT_EQ(f.x[e], c.x < 0 ? 0x5A : c.x) << e;
            ASSERT_EQ(f.y[e], c.y < 0 ? 0x5A : c.y) << e;
        }
    }
}

}  // namespace
}  // namespace stovix
