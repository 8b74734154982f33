#include "core/diagnostic/RunSeries.h"

#include <gtest/gtest.h>
#include <numeric>

namespace stovix {
namespace {

constexpr double kTickSeconds = 2.0;

// Adds `ticks` ticks of a steady run from tick `first` on: 100 %, 3000 MHz, 60 °C.
void AddSteady(RunSeries& series, long long first, long long ticks)
{
    for (long long i = first; i < first + ticks; ++i)
        series.Add(static_cast<double>(i) * kTickSeconds, 100.0, 3000.0, 60.0);
}

TEST(RunSeriesTest, AShortRunKeepsEveryTickWithTheEventsMarkedBeforeIt)
{
    RunSeries series;
    series.Add(2.0, 100.0, 3000.0, 55.0);
    series.Mark(kRunEventThrottling, 4.0);
    const RunSample second = series.Add(4.0, 80.5, std::nullopt, 71.0);
    series.Mark(kRunEventModuleError, 5.0);
    series.Mark(kRunEventStop, 5.0);
    const RunSample third = series.Add(6.0, 99.0, 2500.0, std::nullopt);

    EXPECT_EQ(second.events, kRunEventThrottling);
    EXPECT_EQ(second.clockMhz, std::nullopt);
    EXPECT_EQ(third.events, kRunEventModuleError | kRunEventStop);
    EXPECT_EQ(series.PendingEvents(), 0u);
    EXPECT_EQ(series.TicksPerPoint(), 1);

    const std::vector<SeriesPoint>& points = series.Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[1].firstSeconds, 4.0);
    EXPECT_DOUBLE_EQ(points[1].performance.Mean(), 80.5);
    EXPECT_FALSE(points[1].clockMhz.Has());  // not measured: no value, not a zero
    EXPECT_DOUBLE_EQ(points[1].celsius.Mean(), 71.0);
    EXPECT_FALSE(points[2].celsius.Has());
    EXPECT_EQ(points[0].events, 0u);
    EXPECT_EQ(points[2].events, kRunEventModuleError | kRunEventStop);

    // A stop between ticks has no tick after it: it stays pending with its time.
    series.Mark(kRunEventStop, 7.5);
    EXPECT_EQ(series.PendingEvents(), kRunEventStop);
    EXPECT_DOUBLE_EQ(series.EndSeconds(), 7.5);

    series.Reset();
    EXPECT_TRUE(series.Points().empty());
    EXPECT_EQ(series.PendingEvents(), 0u);
    EXPECT_EQ(series.Ticks(), 0);
}

TEST(RunSeriesTest, MergingKeepsEveryTickAndSpreadsThemEvenly)
{
    const struct {
        std::size_t capacity;
        long long ticks;
        int ticksPerPoint;
        std::size_t points;
    } cases[] = {
        {8, 8, 1, 8},  // full, nothing merged yet
        {8, 9, 2, 5},  // the ninth tick merges the eight into four and starts a fifth point
        {8, 16, 2, 8}, {8, 17, 4, 5}, {8, 100, 16, 7},  // 6 full points of 16 and one of 4
        {2, 5, 4, 2},  {7, 7, 2, 4},                    // an odd capacity is taken as the even number below it
    };
    for (const auto& c : cases) {
        RunSeries series(c.capacity);
        AddSteady(series, 1, c.ticks);
        const std::vector<SeriesPoint>& points = series.Points();
        EXPECT_EQ(series.TicksPerPoint(), c.ticksPerPoint) << c.capacity << " " << c.ticks;
        ASSERT_EQ(points.size(), c.points) << c.capacity << " " << c.ticks;
        EXPECT_LE(points.size(), series.Capacity());
        long long total = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            total += points[i].ticks;
            EXPECT_EQ(points[i].performance.count, points[i].ticks);
            if (i + 1 < points.size()) {
                EXPECT_EQ(points[i].ticks, c.ticksPerPoint) << "point " << i;
            }
            // Points follow each other without overlap.
            if (i > 0) {
                EXPECT_DOUBLE_EQ(points[i].firstSeconds, points[i - 1].lastSeconds + kTickSeconds);
            }
        }
        EXPECT_EQ(total, c.ticks);
        EXPECT_EQ(series.Ticks(), c.ticks);
        EXPECT_DOUBLE_EQ(points.front().firstSeconds, kTickSeconds);
        EXPECT_DOUBLE_EQ(points.back().lastSeconds, static_cast<double>(c.ticks) * kTickSeconds);
    }
}

TEST(RunSeriesTest, ADipInALongRunKeepsItsMinimumAndItsEvent)
{
    // A month of two-second ticks, with one tick at 37 % and 2100 MHz in the middle of it, and
    // one hot tick.
    constexpr long long kTicks = 30LL * 86'400 / 2;
    constexpr long long kDip = kTicks / 2 + 11;
    RunSeries series;
    AddSteady(series, 1, kDip - 1);
    series.Mark(kRunEventThrottling, static_cast<double>(kDip) * kTickSeconds);
    series.Add(static_cast<double>(kDip) * kTickSeconds, 37.0, 2100.0, 60.0);
    AddSteady(series, kDip + 1, 1000);
    series.Add(static_cast<double>(kDip + 1001) * kTickSeconds, 100.0, 3000.0, 98.5);
    AddSteady(series, kDip + 1002, kTicks - kDip - 1001);

    const std::vector<SeriesPoint>& points = series.Points();
    EXPECT_LE(points.size(), RunSeries::kDefaultCapacity);
    EXPECT_GE(points.size(), RunSeries::kDefaultCapacity / 2);
    EXPECT_EQ(series.Ticks(), kTicks);

    int pointsWithDip = 0;
    for (const SeriesPoint& point : points) {
        const bool holdsDip = point.firstSeconds <= kDip * kTickSeconds && kDip * kTickSeconds <= point.lastSeconds;
        if (!holdsDip) {
            EXPECT_DOUBLE_EQ(point.performance.low, 100.0);
            EXPECT_EQ(point.events, 0u);
            continue;
        }
        ++pointsWithDip;
        EXPECT_DOUBLE_EQ(point.performance.low, 37.0);
        EXPECT_DOUBLE_EQ(point.performance.high, 100.0);
        EXPECT_DOUBLE_EQ(point.clockMhz.low, 2100.0);
        EXPECT_GT(point.performance.Mean(), 99.0);  // the mean alone would hide it
        EXPECT_EQ(point.events, kRunEventThrottling);
    }
    EXPECT_EQ(pointsWithDip, 1);

    double highest = 0.0;
    for (const SeriesPoint& point : points)
        highest = std::max(highest, point.celsius.high);
    EXPECT_DOUBLE_EQ(highest, 98.5);

    // The means still add up to the whole run.
    const double sum = std::accumulate(points.begin(), points.end(), 0.0,
                                       [](double total, const SeriesPoint& p) { return total + p.performance.sum; });
    EXPECT_DOUBLE_EQ(sum, 100.0 * static_cast<double>(kTicks - 1) + 37.0);
}

TEST(RunSeriesTest, FiguresMissingOnSomeTicksAverageOverTheTicksThatHaveThem)
{
    RunSeries series(2);
    series.Add(2.0, 100.0, std::nullopt, std::nullopt);
    series.Add(4.0, 50.0, 3000.0, std::nullopt);
    series.Add(6.0, 90.0, 2000.0, std::nullopt);  // merges the first two
    ASSERT_EQ(series.Points().size(), 2u);
    const SeriesPoint& merged = series.Points().front();
    EXPECT_EQ(merged.ticks, 2);
    EXPECT_DOUBLE_EQ(merged.performance.Mean(), 75.0);
    EXPECT_EQ(merged.clockMhz.count, 1);
    EXPECT_DOUBLE_EQ(merged.clockMhz.Mean(), 3000.0);
    EXPECT_FALSE(merged.celsius.Has());
    EXPECT_DOUBLE_EQ(merged.MidSeconds(), 3.0);
}

}  // namespace
}  // namespace stovix
