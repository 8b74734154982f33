#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace stovix {

// What the timed repeats of one kernel came to. Every repeat times the same loop, so the highest
// figure is the one from the shortest time: the run least disturbed by anything else.
struct RepeatedFigure {
    std::int32_t figure = 0;       // the best repeat
    std::optional<double> spread;  // highest / lowest figure; none when the lowest is 0 or less
    int repeats = 0;               // how many repeats were timed
};

// The best of `figures` and their spread; figure 0 and no spread when there are none.
RepeatedFigure BestOfRepeats(std::span<const std::int32_t> figures);

// How a figure came about, for a tooltip: "Best of 5 repeats; spread 1.012 (highest / lowest)".
std::string DescribeRepeats(const RepeatedFigure& measured);

}  // namespace stovix
