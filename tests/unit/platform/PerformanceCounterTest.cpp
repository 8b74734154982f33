#include "platform/PerformanceCounter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

std::int64_t SteadyHundredNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

TEST(PerformanceCounter, CountsTenMillionPerSecond)
{
    std::int64_t frequency = 0;
    ASSERT_TRUE(counter::QueryFrequency(frequency));
    EXPECT_EQ(frequency, 10'000'000);

    // Each counter read is bracketed by readings of the steady clock, so the counter's interval
    // must lie between the inner and the outer interval whatever the scheduler does. The steady
    // clock may be slewed by up to 0.05 %; allow 0.1 % and a count either side.
    const std::int64_t s1 = SteadyHundredNanoseconds();
    const std::int64_t c1 = counter::Read();
    const std::int64_t s2 = SteadyHundredNanoseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t s3 = SteadyHundredNanoseconds();
    const std::int64_t c2 = counter::Read();
    const std::int64_t s4 = SteadyHundredNanoseconds();

    const std::int64_t counts = c2 - c1;
    EXPECT_GE(counts, (s3 - s2) - (s3 - s2) / 1000 - 1);
    EXPECT_LE(counts, (s4 - s1) + (s4 - s1) / 1000 + 1);
}

TEST(PerformanceCounter, TimeStampCounterAdvances)
{
    const std::uint64_t first = counter::ReadTimeStamp();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(counter::ReadTimeStamp(), first);
}

}  // namespace
}  // namespace stovix
