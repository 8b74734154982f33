#include "core/benchmark/MonotonicKernelClock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

TEST(MonotonicKernelClock, MeasuresMicrosecondsBetweenStartAndStop)
{
    MonotonicKernelClock clock;
    EXPECT_GE(clock.OverheadNanoseconds(), 0);
    clock.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock.Stop();
    // At least the sleep; the upper bound only catches a wrong unit (nanoseconds would be 1000
    // times larger), not a slow machine.
    EXPECT_GE(clock.ElapsedMicroseconds(), 4'900.0L);
    EXPECT_LT(clock.ElapsedMicroseconds(), 1'000'000.0L);
}

}  // namespace
}  // namespace stovix
