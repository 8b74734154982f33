/*
 * Chooses round scales for a chart and writes the numbers along them. RoundValueAxis searches
 * upwards for a step that covers the highest value, and RoundTimeAxis picks from a fixed list and
 * sets the style that Label and Unit later follow. Both work without state, and FormatFixed also
 * serves the day labels.
 */
#include "core/report/ChartAxes.h"

#include <charconv>
#include <cmath>

namespace stovix {
namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 86'400.0;

// Steps a time axis may take, shortest first.
constexpr double kTimeSteps[] = {
    1,         2,           5,           10,           15,           30,
    kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
    kHour,     2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
    2 * kDay,  5 * kDay,    7 * kDay,    14 * kDay,    30 * kDay,    60 * kDay,
    90 * kDay, 180 * kDay,  365 * kDay,
};

std::string TwoDigits(long long value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    // A number too long for the buffer makes to_chars fail, and the result is then "0", as for NaN
    // and infinity.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    std::string result(text, end);
    // No "-0.0" for a value that rounds to zero.
    if (result.front() == '-' && result.find_first_not_of("-0.") == std::string::npos)
        result.erase(0, 1);
    return result;
}

ValueAxis RoundValueAxis(double highest, int steps)
{
    // Written as a negation so that NaN also ends here, before log10 could see it.
    if (!(highest > 0.0) || steps < 1)
        return {1.0 * (steps < 1 ? 1 : steps), 1.0};
    const double least = highest / steps;
    // With highest 3700 and 4 steps, least is 925 and magnitude 100. Even 800 * 4 = 3200 falls
    // short, so the next round takes 1000 and the top is 4000.
    double magnitude = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (double factor : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.5, 8.0}) {
            const double step = factor * magnitude;
            if (step * steps >= highest)
                return {step * steps, step};
        }
        magnitude *= 10.0;
    }
}

TimeAxis RoundTimeAxis(double span, int maxLabels)
{
    TimeAxis axis;
    if (maxLabels < 1)
        maxLabels = 1;
    // The longest step stands when none in the list is long enough.
    axis.step = kTimeSteps[std::size(kTimeSteps) - 1];
    for (double step : kTimeSteps) {
        // A span of 600 with 8 labels rejects 60 (10 steps) and takes 120 (5 steps).
        if (span / step <= maxLabels) {
            axis.step = step;
            break;
        }
    }
    if (axis.step >= kDay)
        axis.style = TimeAxis::Style::Days;
    else if (span >= kHour)
        axis.style = TimeAxis::Style::HoursMinutes;
    else
        axis.style = TimeAxis::Style::MinutesSeconds;
    return axis;
}

std::string TimeAxis::Label(double seconds) const
{
    // Rounding before the split carries over properly: 59.6 gives "1:00", not "0:60".
    const long long whole = std::llround(seconds < 0.0 ? 0.0 : seconds);
    switch (style) {
    case Style::MinutesSeconds: return std::to_string(whole / 60) + ":" + TwoDigits(whole % 60);
    case Style::HoursMinutes: return std::to_string(whole / 3600) + ":" + TwoDigits(whole / 60 % 60);
    // Part days get one decimal: 129600 seconds is "1.5", while 172800 is "2".
    case Style::Days: return FormatFixed(static_cast<double>(whole) / kDay, whole % 86'400 == 0 ? 0 : 1);
    }
    return {};
}

const char* TimeAxis::Unit() const
{
    switch (style) {
    case Style::MinutesSeconds: return "min:s";
    case Style::HoursMinutes: return "h:min";
    case Style::Days: return "days";
    }
    return "";
}

}  // namespace stovix
