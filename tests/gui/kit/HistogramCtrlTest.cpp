#include "gui/kit/HistogramCtrl.h"

#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace stovix {
namespace {

const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kGrid = qRgb(0, 130, 66);

class HistogramTest : public testing::Test {
protected:
    HistogramTest() { graph.SetPeriod(0); }

    // Columns whose pixel in row `y` has the grid colour.
    std::set<int> GridColumns(int y) const
    {
        std::set<int> columns;
        for (int x = 0; x < graph.Picture().width(); ++x)
            if (graph.Picture().pixel(x, y) == kGrid)
                columns.insert(x);
        return columns;
    }
    QRgb At(int x, int y) const { return graph.Picture().pixel(x, y); }

    CHistogramCtrl graph{QRect(0, 0, 200, 100), nullptr, 1055};
    const int right = 200;
};

TEST_F(HistogramTest, EmptyGridHasPitchThirteen)
{
    EXPECT_EQ(At(0, 5), qRgb(0, 0, 0));
    for (int x : GridColumns(5))
        EXPECT_EQ(x % 13, 12) << x;
    EXPECT_EQ(GridColumns(5).size(), 200u / 13);
    EXPECT_EQ(At(5, 12), kGrid);  // horizontal line at top + 12
}

struct PointCase {
    std::vector<std::uint32_t> values;
    int y;
};

class HistogramPointTest : public HistogramTest, public testing::WithParamInterface<PointCase> {};

TEST_P(HistogramPointTest, AverageOfQueuedValuesGivesTheNewPoint)
{
    for (std::uint32_t v : GetParam().values)
        graph.AddValue(v);
    graph.Tick();
    EXPECT_EQ(graph.PointY(), GetParam().y);
    // A flat start: the first segment is level at the new point.
    EXPECT_EQ(At(right - 14, GetParam().y), kGreen);
    EXPECT_EQ(At(right - 11, GetParam().y), kGreen);
}

// On a graph 100 rows high the scale runs from row 99 (0 %) up to row 3 (100 %): a line at the
// top stays clear of the frame around the graph.
INSTANTIATE_TEST_SUITE_P(Values, HistogramPointTest,
                         testing::Values(PointCase{{100}, 3}, PointCase{{50}, 51}, PointCase{{40, 60}, 51},
                                         PointCase{{1}, 99}, PointCase{{99, 100, 100}, 4}));

TEST_F(HistogramTest, NoValuesOrOnlyZerosKeepTheLineLevel)
{
    graph.AddValue(30);
    graph.Tick();
    const int level = graph.PointY();
    EXPECT_EQ(level, 71);
    graph.Tick();
    graph.AddValue(0);
    graph.AddValue(0);
    graph.Tick();
    EXPECT_EQ(graph.PointY(), level);
    EXPECT_EQ(At(right - 11, level), kGreen);
    EXPECT_NE(At(right - 11, 99), kGreen);
}

TEST_F(HistogramTest, SegmentsJoinAcrossTicks)
{
    graph.AddValue(50);
    graph.Tick();
    graph.AddValue(80);
    graph.Tick();
    // The segment runs from the old point (now 3 pixels further left) to the new one.
    EXPECT_EQ(At(right - 14, 51), kGreen);
    EXPECT_EQ(At(right - 11, 23), kGreen);
}

TEST_F(HistogramTest, TheSecondLineKeepsItsOwnQueueAndColourUnderTheMainLine)
{
    const QRgb amber = qRgb(255, 176, 0);
    graph.SetLinePen(1, QColor(amber), 1);

    // Without values of its own the second line draws nothing.
    graph.AddValue(100);
    graph.Tick();
    for (int y = 1; y < 100; ++y)
        EXPECT_NE(At(right - 12, y), amber) << y;

    // Values on each line average apart: main 100, second (80 + 60) / 2.
    graph.AddValue(100);
    graph.AddValue(80, 1);
    graph.AddValue(60, 1);
    graph.Tick();
    EXPECT_EQ(graph.PointY(), 3);
    EXPECT_EQ(graph.PointY(1), 32);
    EXPECT_EQ(At(right - 11, 32), amber);
    EXPECT_EQ(At(right - 11, 3), kGreen);

    // Where both lines meet the main line is on top; both scroll together.
    graph.AddValue(50);
    graph.AddValue(50, 1);
    graph.Tick();
    EXPECT_EQ(At(right - 11, 51), kGreen);
    EXPECT_EQ(At(right - 14 - 3, 32), amber);  // the last segment's start, scrolled left
    graph.Tick();                              // no values: both stay level
    EXPECT_EQ(graph.PointY(1), 51);
    EXPECT_EQ(At(right - 11, 51), kGreen);
}

TEST_F(HistogramTest, GridIsBackInPhaseAfterThirteenTicks)
{
    const std::set<int> before = GridColumns(5);
    for (int i = 0; i < 13; ++i)
        graph.Tick();
    EXPECT_EQ(graph.GridPhase(), 0);
    EXPECT_EQ(GridColumns(5), before);
    graph.Tick();
    EXPECT_NE(GridColumns(5), before);
}

TEST_F(HistogramTest, PeriodZeroFreezesAndAPeriodResumes)
{
    EXPECT_EQ(graph.SetPeriod(2000), 0);
    EXPECT_EQ(graph.SetPeriod(0), 2000);
    const QImage frozen = graph.Picture();
    QTest::qWait(30);
    EXPECT_EQ(graph.Picture(), frozen);
}

}  // namespace
}  // namespace stovix
