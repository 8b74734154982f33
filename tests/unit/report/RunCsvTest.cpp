#include "core/diagnostic/RunSeries.h"
#include "core/report/RunCsv.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(RunCsvTest, RowsHoldTheTimeTheFiguresAndTheEventsOfATick)
{
    const OleDateTime start(2024, 5, 1, 23, 59, 58);
    EXPECT_EQ(RunCsv::Header(),
              "time,seconds,cpu_performance_percent,effective_clock_mhz,highest_temperature_celsius,events\n");
    const struct {
        RunSample sample;
        const char* row;
    } cases[] = {
        {{3.2, 100.0, 3465.4, 61.25, 0}, "2024-05-02T00:00:01,3.2,100.0,3465,61.2,\n"},
        {{0.0, 99.96, std::nullopt, std::nullopt, 0}, "2024-05-01T23:59:58,0.0,100.0,,,\n"},
        {{5.2, 42.04, 2100.0, std::nullopt, kRunEventThrottling}, "2024-05-02T00:00:03,5.2,42.0,2100,,throttling\n"},
        {{86405.2, 0.0, std::nullopt, 80.0, kRunEventModuleError | kRunEventStop},
         "2024-05-03T00:00:03,86405.2,0.0,,80.0,module error stop\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCsv::Row(c.sample, start), c.row);
    EXPECT_EQ(RunCsv::EventRow(kRunEventStop, 7.9, start), "2024-05-02T00:00:06,7.9,,,,stop\n");
}

}  // namespace
}  // namespace stovix
