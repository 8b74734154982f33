/*
 * Checks two stopwatches, first with fake counters that advance by a fixed step per read, then
 * with the real ones. The fakes keep their counts in globals, because plain functions are passed
 * in, so each test resets what it uses before constructing a stopwatch.
 */
#include "core/cpu/CounterStopwatch.h"
#include "core/cpu/TscStopwatch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stovix {
namespace {

// Counters that cost a fixed amount per read, as real ones do; the test adds the "work".
std::uint64_t g_cycles = 0;
std::uint64_t ReadCycles()
{
    g_cycles += 7;
    return g_cycles;
}

TEST(TscStopwatch, LeavesOutItsOwnReadCost)
{
    g_cycles = 1'000'000;
    TscStopwatch stopwatch(ReadCycles);
    EXPECT_EQ(stopwatch.overhead(), 7u);

    stopwatch.start();
    // The two reads lie 7 cycles apart, and subtracting the overhead of 7 leaves 0.
    EXPECT_EQ(stopwatch.elapsed(), 0u);  // nothing in between

    stopwatch.start();
    g_cycles += 5000;
    EXPECT_EQ(stopwatch.elapsed(), 5000u);
}

TEST(TscStopwatch, CountsRealCycles)
{
    TscStopwatch stopwatch;
    stopwatch.start();
    // volatile keeps the compiler from removing the loop being timed.
    volatile unsigned sink = 0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + static_cast<unsigned>(i);
    const std::uint64_t cycles = stopwatch.elapsed();
    EXPECT_GT(cycles, 0u);
    EXPECT_LT(cycles, 1'000'000'000'000u);  // not a wrapped difference
}

std::int64_t g_counts = 0;
std::vector<std::string> g_steps;

bool FakeFrequency(std::int64_t& frequency)
{
    frequency = 10'000'000;
    return true;
}
std::int64_t ReadCounts()
{
    g_steps.push_back("read");
    g_counts += 3;
    return g_counts;
}
void RecordYield()
{
    g_steps.push_back("yield");
}

TEST(CounterStopwatch, YieldsBeforeStartAndLeavesOutTheOverhead)
{
    g_counts = 500;
    g_steps.clear();
    CounterStopwatch stopwatch({FakeFrequency, ReadCounts, RecordYield});
    EXPECT_EQ(stopwatch.frequency(), 10'000'000);
    EXPECT_EQ(stopwatch.overhead(), 3);

    // Drops the reads made by the constructor while it measured the overhead.
    g_steps.clear();
    stopwatch.start();
    g_counts += 1000;  // the timed loop: 100 microseconds
    stopwatch.stop();
    EXPECT_EQ(stopwatch.elapsed(), 100.0L);
    // The yield must come before the first read; between the reads it would be timed as work.
    const std::vector<std::string> expected = {"yield", "read", "read"};
    EXPECT_EQ(g_steps, expected);
}

TEST(CounterStopwatch, TimesInMicroseconds)
{
    CounterStopwatch stopwatch;
    EXPECT_EQ(stopwatch.frequency(), 10'000'000);
    stopwatch.start();
    stopwatch.stop();
    // Subtracting the overhead can push a very short interval slightly below zero.
    EXPECT_GE(stopwatch.elapsed(), -1.0L);  // an empty interval is about nothing
    EXPECT_LT(stopwatch.elapsed(), 100000.0L);
}

}  // namespace
}  // namespace stovix
