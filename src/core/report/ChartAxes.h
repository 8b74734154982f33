#pragma once

#include <string>

namespace stovix {

// `value` with `decimals` places and a point as the separator, whatever the process's locale
// (the window's toolkit switches to the user's locale, where it may be a comma).
std::string FormatFixed(double value, int decimals);

// A value axis from 0 to `top` in `steps` equal steps of a round size (1, 1.5, 2, 2.5, 3, 4, 5, 6,
// 7.5 or 8 times a power of ten), the smallest with `top` at least the highest value shown.
struct ValueAxis {
    double top = 0.0;
    double step = 0.0;
};
ValueAxis RoundValueAxis(double highest, int steps);

// A time axis over `span` seconds from the start of a run: a round step (seconds, minutes,
// hours or days) that gives at most `maxLabels` labels, and how labels are written.
struct TimeAxis {
    enum class Style { MinutesSeconds, HoursMinutes, Days };
    double step = 1.0;  // seconds
    Style style = Style::MinutesSeconds;

    // "2:30" (minutes:seconds), "36:00" (hours:minutes) or "3" (days).
    std::string Label(double seconds) const;
    // What the labels count, for the axis title: "min:s", "h:min" or "days".
    const char* Unit() const;
};
TimeAxis RoundTimeAxis(double span, int maxLabels);

}  // namespace stovix
