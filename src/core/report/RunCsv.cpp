#include "core/report/RunCsv.h"

#include "core/diagnostic/RunSeries.h"
#include "core/report/ChartAxes.h"
#include "core/report/IsoTime.h"

#include <cmath>
#include <optional>

namespace stovix {
namespace {

std::string Cell(const std::optional<double>& value, int decimals)
{
    return value ? FormatFixed(*value, decimals) : std::string();
}

std::string Events(unsigned events)
{
    std::string text;
    auto add = [&](RunEvent bit, const char* name) {
        if (events & bit)
            text += (text.empty() ? "" : " ") + std::string(name);
    };
    add(kRunEventModuleError, "module error");
    add(kRunEventThrottling, "throttling");
    add(kRunEventStop, "stop");
    add(kRunEventHardwareError, "hardware error");
    return text;
}

// The row's moment, the start's plus the run's own seconds, with the zone's offset at that moment
// (a row after a change of daylight saving time shows the new offset); then its seconds.
std::string Start(double seconds, const OleDateTime& startTime)
{
    const std::optional<std::int64_t> start = SecondsSince1970(startTime);
    return (start ? IsoLocalTime(*start + std::llround(seconds)) : std::string()) + "," + FormatFixed(seconds, 1);
}

}  // namespace

std::string RunCsv::Header()
{
    return "time,seconds,cpu_performance_percent,effective_clock_mhz,highest_temperature_celsius,events,run_id\n";
}

std::string RunCsv::Row(const RunSample& sample, const OleDateTime& startTime, const std::string& runId)
{
    return Start(sample.seconds, startTime) + "," + FormatFixed(sample.performance, 1) + "," +
           Cell(sample.clockMhz, 0) + "," + Cell(sample.celsius, 1) + "," + Events(sample.events) + "," + runId + "\n";
}

std::string RunCsv::EventRow(unsigned events, double seconds, const OleDateTime& startTime, const std::string& runId)
{
    return Start(seconds, startTime) + ",,,," + Events(events) + "," + runId + "\n";
}

}  // namespace stovix
