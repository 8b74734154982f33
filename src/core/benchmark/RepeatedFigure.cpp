/*
 * Reduces the figures of repeated runs to the highest and a ratio that shows how far they differ,
 * then words both for display.
 */
#include "core/benchmark/RepeatedFigure.h"

#include <algorithm>
#include <cstdio>

namespace stovix {

RepeatedFigure BestOfRepeats(std::span<const std::int32_t> figures)
{
    RepeatedFigure result;
    result.repeats = static_cast<int>(figures.size());
    if (figures.empty())
        return result;
    const auto [lowest, highest] = std::minmax_element(figures.begin(), figures.end());
    result.figure = *highest;
    // A lowest figure of 0 would divide by zero. Figures from 980 to 1000 give 1.020.
    if (*lowest > 0)
        result.spread = static_cast<double>(*highest) / static_cast<double>(*lowest);
    return result;
}

std::string DescribeRepeats(const RepeatedFigure& measured)
{
    char text[96];
    std::snprintf(text, sizeof text, "Best of %d repeat%s", measured.repeats, measured.repeats == 1 ? "" : "s");
    std::string description = text;
    // A single repeat has a spread of exactly 1, which says nothing.
    if (measured.spread && measured.repeats > 1) {
        std::snprintf(text, sizeof text, "; spread %.3f (highest / lowest)", *measured.spread);
        description += text;
    }
    return description;
}

}  // namespace stovix
