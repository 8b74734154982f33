#include "core/diagnostic/RunSeries.h"
#include "core/report/RunCsv.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(RunCsvTest, RowsHoldTheTimeTheFiguresAndTheEventsOfATick)
{
    const OleDateTime start(2024, 5, 1, 23, 59, 58);
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(RunCsv::Header(),
              "time,seconds,cpu_performance_percent,effective_clock_mhz,highest_temperature_celsius,events,run_id\n");
    const struct {
        RunSample sample;
        std::string row;
    } cases[] = {
        {{3.2, 100.0, 3465.4, 61.25, 0}, "2024-05-02T00:00:01,3.2,100.0,3465,61.2,,"},
        {{0.0, 99.96, std::nullopt, std::nullopt, 0}, "2024-05-01T23:59:58,0.0,100.0,,,,"},
        {{5.2, 42.04, 2100.0, std::nullopt, kRunEventThrottling}, "2024-05-02T00:00:03,5.2,42.0,2100,,throttling,"},
        {{86405.2, 0.0, std::nullopt, 80.0, kRunEventModuleError | kRunEventStop},
         "2024-05-03T00:00:03,86405.2,0.0,,80.0,module error stop,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCsv::Row(c.sample, start, id), c.row + id + "\n");
    EXPECT_EQ(RunCsv::EventRow(kRunEventStop, 7.9, start, id), "2024-05-02T00:00:06,7.9,,,,stop," + id + "\n");
}

}  // namespace
}  // namespace stovix
