#pragma once

#include <string>

namespace stovix {

class RunSeries;

// The picture of a whole diagnostic run as an SVG document (SVG Tiny 1.2, presentation attributes
// only, so the toolkit's renderer, browsers and printers all draw it alike): time since the start
// on the x-axis; CPU performance on a 0 to 100 % scale at the left; the effective clock on a MHz
// scale and the highest temperature on a °C scale at the right, each only when measured; a
// dashed mark for each module error, throttling episode and stop. Where a point stands for many
// ticks, a pale band shows their lowest and highest values around the line of their mean.
//
// Elements for whoever reads the document: one <path> per series measured, with the id
// "performance", "effective-clock" or "temperature" and one coordinate per point; event marks are
// <line> elements with the class "event error", "event throttling" or "event stop".
class RunChart {
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 260;

    static std::string Svg(const RunSeries& series);
};

}  // namespace stovix
