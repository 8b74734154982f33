/*
 * Builds RunSeries data, turns it into SVG text with RunChart::Svg and checks the result with two
 * independent readers. Parse walks the text as XML and counts elements and path points, which
 * shows that each measured series has its path. QSvgRenderer then loads the same text, to check
 * the declared size and, in the second test, to paint the chart and count pixels of the expected
 * colours.
 */
#include "core/diagnostic/RunSeries.h"
#include "core/report/RunChart.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace stovix {
namespace {

// What a real XML parser finds in the chart: the ids of its paths with the number of
// coordinates in each, and the number of elements of each name.
struct ParsedChart {
    bool wellFormed = false;
    std::string error;
    std::map<std::string, int> pathPoints;
    std::map<std::string, int> elements;
};

// Reads to the end or to the first XML error, which also ends the loop; the counts then cover only
// what came before it.
ParsedChart Parse(const std::string& svg)
{
    ParsedChart parsed;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const std::string name = xml.name().toString().toStdString();
        ++parsed.elements[name];
        if (name == "path") {
            const QString d = xml.attributes().value("d").toString();
            // Each M or L command in the path data counts as one point. A repeated id would
            // overwrite the earlier entry, so the test also compares the number of path elements.
            parsed.pathPoints[xml.attributes().value("id").toString().toStdString()] =
                static_cast<int>(d.count('M') + d.count('L'));
        }
    }
    parsed.wellFormed = !xml.hasError();
    parsed.error = xml.errorString().toStdString();
    return parsed;
}

TEST(RunChartSvgTest, ChartsAreWellFormedWithOnePathPerMeasuredSeries)
{
    struct Case {
        const char* name;
        int ticks;
        bool clock;
        bool temperature;
        std::size_t capacity;
        std::map<std::string, int> paths;  // id -> points
    };
    // In the long run 1000 ticks must fit a capacity of 64. The 63 points agree with 16 ticks to a
    // point: 62 * 16 = 992, and the last 8 make one more.
    const Case cases[] = {
        {"short run, every figure",
         7,
         true,
         true,
         RunSeries::kDefaultCapacity,
         {{"performance", 7}, {"effective-clock", 7}, {"temperature", 7}}},
        {"short run, no sensors",
         3,
         true,
         false,
         RunSeries::kDefaultCapacity,
         {{"performance", 3}, {"effective-clock", 3}}},
        {"only the time-stamp figure", 1, false, false, RunSeries::kDefaultCapacity, {{"performance", 1}}},
        {"merged long run", 1000, true, true, 64, {{"performance", 63}, {"effective-clock", 63}, {"temperature", 63}}},
        {"no tick at all", 0, false, false, RunSeries::kDefaultCapacity, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSeries series(c.capacity);
        for (int tick = 1; tick <= c.ticks; ++tick) {
            // With 7 ticks the mark falls on tick 3, at time 6. With one tick the half is 0, which
            // `tick` never equals, so there is no such mark.
            if (tick == c.ticks / 2)
                series.Mark(kRunEventThrottling, tick * 2.0);
            series.Add(tick * 2.0, tick % 5 == 0 ? 80.0 : 100.0,
                       c.clock ? std::optional<double>(3000.0 - tick) : std::nullopt,
                       c.temperature ? std::optional<double>(50.0 + tick % 30) : std::nullopt);
        }
        // The stop comes after the last sample. With no ticks it is the series' only entry, and
        // the chart must still be well formed.
        series.Mark(kRunEventStop, c.ticks * 2.0 + 1.0);
        const std::string svg = RunChart::Svg(series);

        const ParsedChart parsed = Parse(svg);
        ASSERT_TRUE(parsed.wellFormed) << parsed.error << "\n" << svg;
        EXPECT_EQ(parsed.elements.at("svg"), 1);
        EXPECT_EQ(parsed.pathPoints, c.paths);
        // at() throws for a missing key, so a chart without paths is counted as 0 first.
        EXPECT_EQ(parsed.elements.count("path") ? static_cast<std::size_t>(parsed.elements.at("path")) : 0u,
                  c.paths.size());

        // The toolkit's renderer takes it, at the size the chart declares.
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.defaultSize(), QSize(RunChart::kWidth, RunChart::kHeight));
    }
}

TEST(RunChartSvgTest, TheRenderedLinesHaveTheirSeriesColours)
{
    RunSeries series;
    for (int tick = 1; tick <= 30; ++tick)
        series.Add(tick * 2.0, 100.0 - tick, 3000.0, 60.0);
    QSvgRenderer renderer(QByteArray::fromStdString(RunChart::Svg(series)));
    QImage image(RunChart::kWidth * 2, RunChart::kHeight * 2, QImage::Format_RGB32);
    // Black shows wherever the chart paints nothing, so the white counted below must come from the
    // chart itself.
    image.fill(Qt::black);
    {
        // The painter goes out of scope, and so finishes drawing, before the pixels are read.
        QPainter painter(&image);
        renderer.render(&painter);
    }
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    EXPECT_GT(counts[0xffffff], image.width() * image.height() / 2);  // the white background
    // Only exact matches count: smoothed edge pixels are blends and fall under other colours.
    // Drawing at twice the chart's size gives the lines more fully covered pixels.
    for (QRgb colour : {QRgb(0x1f8a3c), QRgb(0xd98200), QRgb(0xc62828)})
        EXPECT_GT(counts[colour], 100) << std::hex << colour;
}

}  // namespace
}  // namespace stovix
