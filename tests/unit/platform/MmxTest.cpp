/*
 * Checks the MMX routines against plain integer code and fixed byte patterns. Model recomputes the
 * packed arithmetic one 16-bit word at a time, and Arithmetic must store that same value in both
 * of its outputs. MMX registers overlap the x87 registers, so ClearState has to run after MMX work
 * and before any x87 floating point.
 */
#include "platform/Mmx.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace stovix {
namespace {

std::uint16_t Word(std::uint64_t value, int w)
{
    return static_cast<std::uint16_t>(value >> (16 * w));
}

// paddw, paddw, pmulhw, psubw on one word, written out in plain integer arithmetic.
std::uint64_t Model(std::uint64_t x, std::uint64_t y, std::uint64_t i)
{
    std::uint64_t r = 0;
    for (int w = 0; w < 4; ++w) {
        // The sum wraps at 16 bits and is then multiplied as a signed number. With a sum of 0x8000
        // and i = 10 the product is -327680, or 0xFFFB0000; its high word 0xFFFB less 10 gives
        // 0xFFF1.
        const auto sum = static_cast<std::uint16_t>(Word(x, w) + Word(y, w) + Word(i, w));
        const std::int32_t product =
            std::int32_t{static_cast<std::int16_t>(sum)} * std::int32_t{static_cast<std::int16_t>(Word(i, w))};
        const auto high = static_cast<std::uint16_t>(static_cast<std::uint32_t>(product) >> 16);
        const auto word = static_cast<std::uint16_t>(high - Word(i, w));
        r |= std::uint64_t{word} << (16 * w);
    }
    return r;
}

TEST(Mmx, ArithmeticMatchesThePackedWordModelAndStoresTwoEqualCopies)
{
    // The fixed seed gives the same inputs on each run, so the n printed on a failure identifies a
    // repeatable case.
    std::mt19937_64 random(7);
    for (std::uint32_t n = 0; n < 200000; ++n) {
        const std::uint64_t x = random();
        const std::uint64_t y = random();
        // i as the module builds it: a 32-bit counter in the low half, zero above.
        const std::uint64_t i = n < 100000 ? n * 10u : static_cast<std::uint32_t>(random());
        std::uint64_t r1 = 1, r2 = 2;
        mmx::Arithmetic(x, y, i, r1, r2);
        mmx::ClearState();
        ASSERT_EQ(r1, Model(x, y, i)) << n;
        ASSERT_EQ(r1, r2);
        // The upper half of i is zero, so words 2 and 3 are a product with 0 minus 0, whatever x
        // and y hold.
        ASSERT_EQ(r1 >> 32, 0u) << "words 2 and 3 must be 0";
        ASSERT_FALSE(mmx::LowWordsDiffer(r1, r2));
    }
    // The last LowWordsDiffer call came after the loop's own ClearState.
    mmx::ClearState();
}

TEST(Mmx, LowWordsDifferOnlyWhenBothLowWordsDiffer)
{
    struct Case {
        std::uint64_t r1, r2;
        bool differ;
    };
    const Case cases[] = {
        {0x0000'0000'0000'0000, 0x0000'0000'0000'0000, false}, {0x0000'0000'0001'0001, 0x0000'0000'0000'0000, true},
        {0x0000'0000'0000'0001, 0x0000'0000'0000'0000, false},  // word 0 only
        {0x0000'0000'0001'0000, 0x0000'0000'0000'0000, false},  // word 1 only
        {0xFFFF'FFFF'0000'0000, 0x0000'0000'0000'0000, false},  // words 2 and 3 only
        {0x1234'5678'9ABC'DEF0, 0x1234'5678'9ABC'DEF0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mmx::LowWordsDiffer(c.r1, c.r2), c.differ) << std::hex << c.r1 << " " << c.r2;
        mmx::ClearState();
    }
}

TEST(Mmx, CopiesMoveEveryByte)
{
    constexpr std::size_t kBytes = 4096;
    alignas(16) std::array<std::uint8_t, kBytes> source{};
    for (std::size_t k = 0; k < kBytes; ++k)
        source[k] = static_cast<std::uint8_t>(k * 7 + 3);
    alignas(16) std::array<std::uint8_t, kBytes> target{};

    mmx::Copy8(target.data(), source.data(), kBytes);
    mmx::ClearState();
    EXPECT_EQ(target, source);

    // Overwrites the first copy, so bytes left by Copy8 cannot make the Copy16 check pass.
    target.fill(0x55);
    mmx::Copy16(target.data(), source.data(), kBytes);
    mmx::ClearState();
    EXPECT_EQ(target, source);

    // After EMMS the x87 unit works again.
    volatile long double x = 1.5L;
    EXPECT_EQ(static_cast<double>(x * 2.0L), 3.0);
}

}  // namespace
}  // namespace stovix
