#include "core/thermal/EffectiveClockMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace stovix {
namespace {

// A reference written apart from the meter's chain: a chain of dependent 64-bit multiplications,
// three cycles each on current x86-64 cores, timed on the steady clock. The fastest of many
// repeats is the machine's clock while nothing else holds the core.
double ReferenceChainMhz()
{
    constexpr std::uint64_t kRounds = 20'000;  // 16 multiplications each
    constexpr double kCyclesPerRound = 16 * 3;
    double best = 0.0;
    for (int repeat = 0; repeat < 25; ++repeat) {
        std::uint64_t value = 7;
        std::uint64_t rounds = kRounds;
        const std::uint64_t factor = 0x2545f4914f6cdd1du;
        const auto start = std::chrono::steady_clock::now();
        asm volatile(
            "2:\n\t"
            "imulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\t"
            "imulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\t"
            "imulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\t"
            "imulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\timulq %[f], %[v]\n\t"
            "subq $1, %[r]\n\t"
            "jnz 2b"
            : [v] "+r"(value), [r] "+r"(rounds)
            : [f] "r"(factor)
            : "cc");
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() > 0.0)
            best = std::max(best, kRounds * kCyclesPerRound / elapsed.count());
    }
    return best;
}

// On this machine, while the processors are otherwise idle, the meter agrees with the reference.
// The best of a few measurements on each side keeps other programs' bursts out of the comparison.
TEST(LiveEffectiveClock, AgreesWithAnIndependentChainWithinTenPercent)
{
    const EffectiveClockMeter meter;
    ASSERT_NE(meter.Source(), ClockSource::None);
    double measured = 0.0;
    for (int attempt = 0; attempt < 5; ++attempt)
        measured = std::max(measured, meter.Measure().mhz);
    const double reference = ReferenceChainMhz();
    RecordProperty("source", ClockSourceText(meter.Source()));
    RecordProperty("measured_mhz", static_cast<int>(measured));
    RecordProperty("reference_mhz", static_cast<int>(reference));
    ASSERT_GT(reference, 0.0);
    EXPECT_NEAR(measured, reference, reference * 0.10) << "source: " << ClockSourceText(meter.Source());
}

}  // namespace
}  // namespace stovix
