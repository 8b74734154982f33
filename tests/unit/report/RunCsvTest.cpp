#include "core/diagnostic/RunSeries.h"
#include "core/report/RunCsv.h"
#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace stovix {
namespace {

// Central European time, with its daylight saving rules, for the length of a test.
class RunCsvTest : public testing::Test {
private:
    test::ScopedTimeZone m_zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST_F(RunCsvTest, RowsHoldTheTimeTheFiguresAndTheEventsOfATick)
{
    const OleDateTime start(2024, 5, 1, 23, 59, 58);
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(RunCsv::Header(),
              "time,seconds,cpu_performance_percent,effective_clock_mhz,highest_temperature_celsius,events,run_id\n");
    const struct {
        RunSample sample;
        std::string row;
    } cases[] = {
        {{3.2, 100.0, 3465.4, 61.25, 0}, "2024-05-02T00:00:01+02:00,3.2,100.0,3465,61.2,,"},
        {{0.0, 99.96, std::nullopt, std::nullopt, 0}, "2024-05-01T23:59:58+02:00,0.0,100.0,,,,"},
        {{5.2, 42.04, 2100.0, std::nullopt, kRunEventThrottling},
         "2024-05-02T00:00:03+02:00,5.2,42.0,2100,,throttling,"},
        {{86405.2, 0.0, std::nullopt, 80.0, kRunEventModuleError | kRunEventStop},
         "2024-05-03T00:00:03+02:00,86405.2,0.0,,80.0,module error stop,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCsv::Row(c.sample, start, id), c.row + id + "\n");
    EXPECT_EQ(RunCsv::EventRow(kRunEventStop, 7.9, start, id), "2024-05-02T00:00:06+02:00,7.9,,,,stop," + id + "\n");
}

// The run's seconds count on a monotonic clock; a row after the clocks were put forward or back
// shows the wall time and the offset of its moment.
TEST_F(RunCsvTest, ARowAfterAChangeOfDaylightSavingTimeHasTheNewOffset)
{
    const struct {
        OleDateTime start;
        double seconds;
        const char* time;
    } cases[] = {
        {OleDateTime(2024, 3, 31, 1, 59, 30), 20.0, "2024-03-31T01:59:50+01:00"},
        {OleDateTime(2024, 3, 31, 1, 59, 30), 40.0, "2024-03-31T03:00:10+02:00"},
        {OleDateTime(2024, 10, 27, 1, 59, 30), 3640.0, "2024-10-27T02:00:10+01:00"},
        {OleDateTime(2024, 12, 31, 23, 0, 0), 7200.0, "2025-01-01T01:00:00+01:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCsv::EventRow(kRunEventStop, c.seconds, c.start, "").substr(0, 25), c.time) << c.time;
}

}  // namespace
}  // namespace stovix
