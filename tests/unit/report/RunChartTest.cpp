/*
 * Checks the SVG text that RunChart draws from a RunSeries, and the helpers for axes and numbers.
 * The chart tests fill a series with Add and Mark, render it with RunChart::Svg and take the text
 * apart again: PathPoints finds the points of a path by its id, Y keeps the vertical part, and
 * Count counts shapes, marks and labels. The axis tests draw nothing and run tables of inputs
 * through RoundValueAxis, RoundTimeAxis and FormatFixed.
 */
#include "core/diagnostic/RunSeries.h"
#include "core/report/ChartAxes.h"
#include "core/report/RunChart.h"

#include <gtest/gtest.h>
#include <regex>

namespace stovix {
namespace {

// The coordinates of the path with `id`, as "x,y" texts; nothing when there is no such path.
std::vector<std::string> PathPoints(const std::string& svg, const std::string& id)
{
    // The pattern wants id as the first attribute and d later in the same tag; [^>]* keeps it from
    // running on into the next tag.
    std::smatch match;
    if (!std::regex_search(svg, match, std::regex("<path id=\"" + id + "\"[^>]* d=\"([^\"]*)\"")))
        return {};
    const std::string d = match[1].str();
    std::vector<std::string> points;
    // Needs a name of its own: std::sregex_iterator keeps a pointer to the expression and does not
    // accept a temporary.
    const std::regex point("[ML](-?[0-9.]+,-?[0-9.]+)");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator(); ++it)
        points.push_back((*it)[1].str());
    return points;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Steps on by one character, so overlapping finds count too: "aa" is twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Y(const std::string& point)
{
    return point.substr(point.find(',') + 1);
}

TEST(RunChartTest, AShortRunDrawsOnePointPerTickForEachMeasuredSeries)
{
    RunSeries series;
    series.Add(2.0, 100.0, 3000.0, std::nullopt);
    series.Add(4.0, 50.0, std::nullopt, std::nullopt);  // the clock sample came late
    series.Mark(kRunEventThrottling, 6.0);
    series.Add(6.0, 0.0, 2400.0, std::nullopt);
    series.Add(8.0, 100.0, 2600.0, std::nullopt);
    series.Mark(kRunEventStop, 9.0);
    const std::string svg = RunChart::Svg(series);

    const std::vector<std::string> performance = PathPoints(svg, "performance");
    ASSERT_EQ(performance.size(), 4u);
    // 100 % at the top of the plot, 0 % at its bottom, 50 % half-way.
    EXPECT_EQ(Y(performance[0]), "40.0");
    // The plot runs from y = 40 to y = 224, so 50 % is 224 - 0.5 * 184 = 132.
    EXPECT_EQ(Y(performance[1]), "132.0");
    EXPECT_EQ(Y(performance[2]), "224.0");
    // The clock's gap splits its line: two pieces, three points; the lone first point gets a dot.
    EXPECT_EQ(PathPoints(svg, "effective-clock").size(), 3u);
    // A lone M for the tick at 2 s, then M and L for those at 6 s and 8 s.
    EXPECT_TRUE(std::regex_search(svg, std::regex("<path id=\"effective-clock\"[^>]* d=\"M[^ML]+ M[^ML]+ L[^ML]+\"")))
        << svg;
    EXPECT_EQ(Count(svg, "<circle"), 1u);
    // No sensors: no temperature line and no scale for it.
    EXPECT_EQ(Count(svg, "id=\"temperature\""), 0u);
    EXPECT_EQ(Count(svg, "Temperature"), 0u);
    EXPECT_EQ(Count(svg, "Effective clock MHz"), 1u);
    // Nothing merged: no bands.
    EXPECT_EQ(Count(svg, "fill-opacity"), 0u);
    // One throttling mark on its tick, the pending stop at its own time.
    EXPECT_EQ(Count(svg, "class=\"event throttling\""), 1u);
    EXPECT_EQ(Count(svg, "class=\"event stop\""), 1u);
    EXPECT_EQ(Count(svg, "class=\"event error\""), 0u);
    EXPECT_EQ(Count(svg, "<path"), 2u);
}

TEST(RunChartTest, AMergedRunDrawsBandsOfItsLowestAndHighestValues)
{
    // With the argument 8 the 40 ticks cannot all keep a point of their own. The dip at tick 20
    // shows whether merging keeps the lowest value.
    RunSeries series(8);
    for (int tick = 1; tick <= 40; ++tick)
        series.Add(tick * 2.0, tick == 20 ? 30.0 : 100.0, std::nullopt, tick == 7 ? 95.0 : 50.0);
    const std::string svg = RunChart::Svg(series);
    ASSERT_GT(series.TicksPerPoint(), 1);
    EXPECT_EQ(PathPoints(svg, "performance").size(), series.Points().size());
    EXPECT_EQ(PathPoints(svg, "temperature").size(), series.Points().size());
    EXPECT_EQ(Count(svg, "fill-opacity=\"0.25\""), 2u);  // one band per series line
    // The dip's band reaches down to 30 %: y = 224 - 0.3 * 184.
    EXPECT_NE(svg.find(",168.8"), std::string::npos) << svg;
}

TEST(RunChartTest, WithoutTicksTheChartSaysSo)
{
    RunSeries series;
    series.Mark(kRunEventStop, 1.0);
    const std::string svg = RunChart::Svg(series);
    EXPECT_NE(svg.find("No samples"), std::string::npos);
    EXPECT_EQ(Count(svg, "<path"), 0u);
    EXPECT_EQ(Count(svg, "class=\"event stop\""), 1u);
    // The closing text has 7 characters, so this holds only when the chart ends with it.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(ChartAxesTest, ValueAxesEndAtTheFirstRoundTopAboveTheHighestValue)
{
    // The step is the top divided by 4: 3465 would need 866.25 a step and gets 1000, so the axis
    // ends at 4000. A highest value of 0 still gives an axis, up to 4.
    const struct {
        double highest;
        double top;
        double step;
    } cases[] = {
        {100.0, 100.0, 25.0}, {3465.0, 4000.0, 1000.0}, {2400.0, 2400.0, 600.0},
        {105.0, 120.0, 30.0}, {0.3, 0.3, 0.075},        {0.0, 4.0, 1.0},
    };
    for (const auto& c : cases) {
        const ValueAxis axis = RoundValueAxis(c.highest, 4);
        EXPECT_DOUBLE_EQ(axis.top, c.top) << c.highest;
        EXPECT_DOUBLE_EQ(axis.step, c.step) << c.highest;
    }
}

TEST(ChartAxesTest, TimeAxesTakeARoundStepAndLabelItInTheRunsUnits)
{
    // A run of 30 hours does not fold them into days: 108000 s is labelled 30:00, while 129600 s
    // in a run of 5 days is 1.5.
    const struct {
        double span;
        double step;
        const char* unit;
        double labelled;
        const char* label;
    } cases[] = {
        {10, 2, "min:s", 8, "0:08"},
        {3599, 600, "min:s", 3000, "50:00"},
        {6 * 3600, 3600, "h:min", 5400, "1:30"},
        {30 * 3600, 6 * 3600, "h:min", 108000, "30:00"},
        {30 * 86400, 5 * 86400, "days", 432000, "5"},
        {5 * 86400, 86400, "days", 129600, "1.5"},
    };
    for (const auto& c : cases) {
        const TimeAxis axis = RoundTimeAxis(c.span, 8);
        EXPECT_DOUBLE_EQ(axis.step, c.step) << c.span;
        EXPECT_STREQ(axis.Unit(), c.unit) << c.span;
        EXPECT_EQ(axis.Label(c.labelled), c.label) << c.span;
    }
}

TEST(ChartAxesTest, FixedNumbersUseAPointAndNoNegativeZero)
{
    EXPECT_EQ(FormatFixed(2.345, 1), "2.3");
    // Rounds to zero, which must lose its minus sign.
    EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(FormatFixed(-1.5, 0), "-2");
    EXPECT_EQ(FormatFixed(3465.4, 0), "3465");
    EXPECT_EQ(FormatFixed(1e6, 1), "1000000.0");
}

}  // namespace
}  // namespace stovix
