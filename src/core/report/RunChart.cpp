/*
 * Draws a recorded run as an SVG document, built up as one string. The Drawing constructor scans
 * the points first, because the width of the plot and the scales depend on which measurements
 * exist and how high they go. Svg then writes the grid, legend, curves and event marks in that
 * order, and since SVG paints in document order, later parts cover earlier ones. All drawing goes
 * through X and Scale::Y, which clamp positions to the plot.
 */
#include "core/report/RunChart.h"

#include "core/diagnostic/RunSeries.h"
#include "core/report/ChartAxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stovix {
namespace {

constexpr int kValueSteps = 4;  // horizontal grid lines divide every scale into four
constexpr int kMaxTimeLabels = 8;
// Keeps X from dividing by zero and gives very short runs a readable axis: 10 seconds is labelled
// every 2.
constexpr double kMinSpanSeconds = 10.0;
constexpr const char* kFont = "font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"11\"";

// Where things go, in the picture's own units. Values run from kPlotBottom (0) to kPlotTop (the
// top of their scale); the frame stands a little outside, so a line at 0 % or 100 % stays visible.
constexpr double kPlotLeft = 36.0;
// The space above holds the two legend rows, with baselines at 14 and 30; the frame begins at 35.
constexpr double kPlotTop = 40.0;
// The 36 units below hold the time labels, 18 under the plot, and the axis title, 32 under it.
constexpr double kPlotBottom = RunChart::kHeight - 36.0;
constexpr double kFramePad = 5.0;
constexpr double kScaleWidth = 40.0;  // room for the labels of one scale at the right

// Describes one curve. The member pointer selects which range of a point it shows, so Draw serves
// all three curves.
struct Series {
    const char* id;
    const char* legend;
    const char* colour;
    SeriesRange SeriesPoint::*range;
};

constexpr Series kPerformance{"performance", "CPU performance %", "#1f8a3c", &SeriesPoint::performance};
constexpr Series kClock{"effective-clock", "Effective clock MHz", "#d98200", &SeriesPoint::clockMhz};
constexpr Series kTemperature{"temperature", "Temperature \u00b0C", "#c62828", &SeriesPoint::celsius};

// Describes one kind of event. The bit is tested against a mask, as a point may carry several at
// once.
struct Event {
    RunEvent bit;
    const char* name;
    const char* legend;
    const char* colour;
};

// The order sets both the legend and the stacking of marks that share a moment.
constexpr Event kEvents[] = {
    {kRunEventModuleError, "error", "module error", "#c62828"},
    {kRunEventThrottling, "throttling", "throttling", "#d98200"},
    {kRunEventStop, "stop", "stop", "#404040"},
    {kRunEventHardwareError, "hardware", "hardware error", "#6a1b9a"},
};

std::string Num(double value)
{
    return FormatFixed(value, 1);
}

// A y-scale: 0 at the bottom of the plot, `top` at its top.
struct Scale {
    // Must be above zero, because Y divides by it; RoundValueAxis returns only positive tops.
    double top = 100.0;
    double Y(double value) const
    {
        // SVG's y grows downwards, hence the subtraction from the bottom below. A value of 50 on a
        // scale of 100 lands halfway, and values over the top lie on the top edge.
        const double fraction = std::clamp(value / top, 0.0, 1.0);
        return kPlotBottom - fraction * (kPlotBottom - kPlotTop);
    }
};

// Keeps a reference to the series, which must outlive the drawing and stay unchanged while Svg
// runs.
class Drawing {
public:
    Drawing(const RunSeries& series) : m_series(series)
    {
        m_span = std::max(kMinSpanSeconds, series.EndSeconds());
        // One point with a reading is enough to give the clock or the temperature its curve,
        // legend entry and scale.
        for (const SeriesPoint& point : series.Points()) {
            m_hasClock = m_hasClock || point.clockMhz.Has();
            m_hasTemperature = m_hasTemperature || point.celsius.Has();
            if (point.clockMhz.Has())
                m_highestClock = std::max(m_highestClock, point.clockMhz.high);
            if (point.celsius.Has())
                m_highestCelsius = std::max(m_highestCelsius, point.celsius.high);
        }
        // Each scale present takes 40 units from the plot, so with both the right edge moves from
        // kWidth - 8 to kWidth - 88.
        m_plotRight =
            RunChart::kWidth - 8.0 - (m_hasClock ? kScaleWidth : 0.0) - (m_hasTemperature ? kScaleWidth : 0.0);
        // Without a clock the highest value is 0 and this gives a placeholder axis that is not
        // drawn.
        m_clockAxis = RoundValueAxis(m_highestClock, kValueSteps);
        // The scale reaches at least 100 degrees, so cool runs share one scale. A peak of 104
        // raises it to 120, in steps of 30.
        m_celsiusAxis = RoundValueAxis(std::max(100.0, m_highestCelsius), kValueSteps);
    }

    std::string Svg()
    {
        // Begins and ends inside an attribute: the closing quote of the height is supplied where
        // this is inserted.
        const std::string size = std::to_string(RunChart::kWidth) + "\" height=\"" + std::to_string(RunChart::kHeight);
        m_out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" +
            size + "\" viewBox=\"0 0 " + std::to_string(RunChart::kWidth) + " " + std::to_string(RunChart::kHeight) +
            "\">\n<title>Diagnostic run</title>\n";
        m_out += "<rect x=\"0\" y=\"0\" width=\"" + size + "\" fill=\"#ffffff\"/>\n";
        Grid();
        Legend();
        // The grid and legend are still drawn for an empty series, with this message in the middle
        // of the plot.
        if (m_series.Points().empty()) {
            m_out += "<text x=\"" + Num((kPlotLeft + m_plotRight) / 2) + "\" y=\"" + Num((kPlotTop + kPlotBottom) / 2) +
                     "\" text-anchor=\"middle\" fill=\"#606060\" " + kFont +
                     ">No samples: the run ended before its first tick</text>\n";
        }
        if (m_hasTemperature)
            Draw(kTemperature, Scale{m_celsiusAxis.top});
        if (m_hasClock)
            Draw(kClock, Scale{m_clockAxis.top});
        // Performance comes last of the curves so that it stays visible where they cross.
        Draw(kPerformance, Scale{100.0});
        Events();
        m_out += "</svg>\n";
        return std::move(m_out);
    }

private:
    double X(double seconds) const
    {
        return kPlotLeft + std::clamp(seconds / m_span, 0.0, 1.0) * (m_plotRight - kPlotLeft);
    }

    // The text goes in without XML escaping, so callers must pass none with markup characters such
    // as < or &.
    void Text(double x, double y, const char* anchor, const char* colour, const std::string& text)
    {
        m_out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\" fill=\"" + colour +
                 "\" " + kFont + ">" + text + "</text>\n";
    }

    void Line(double x1, double y1, double x2, double y2, const std::string& attributes)
    {
        m_out += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
                 attributes + "/>\n";
    }

    void Grid()
    {
        m_out += "<g id=\"grid\">\n";
        const Scale percent{100.0};
        // All scales share these five lines. Line i is 25 * i percent and also i steps of the
        // clock and temperature axes, which works because those were rounded for the same
        // kValueSteps.
        for (int i = 0; i <= kValueSteps; ++i) {
            const double y = percent.Y(100.0 * i / kValueSteps);
            Line(kPlotLeft, y, m_plotRight, y, "stroke=\"#dddddd\" stroke-width=\"1\"");
            Text(kPlotLeft - 4, y + 4, "end", kPerformance.colour, std::to_string(100 * i / kValueSteps));
            // The clock labels stand next to the plot when present, and the temperature labels
            // move one column out to make room.
            double x = m_plotRight + 4;
            if (m_hasClock) {
                Text(x, y + 4, "start", kClock.colour, FormatFixed(m_clockAxis.step * i, 0));
                x += kScaleWidth;
            }
            if (m_hasTemperature)
                Text(x, y + 4, "start", kTemperature.colour, FormatFixed(m_celsiusAxis.step * i, 0));
        }
        const TimeAxis time = RoundTimeAxis(m_span, kMaxTimeLabels);
        // The small tolerance keeps the last grid line when it falls exactly on the end of the
        // span.
        for (double t = 0.0; t <= m_span + 1e-9; t += time.step) {
            const double x = X(t);
            Line(x, kPlotTop - kFramePad, x, kPlotBottom + kFramePad, "stroke=\"#dddddd\" stroke-width=\"1\"");
            Text(x, kPlotBottom + kFramePad + 13, "middle", "#404040", time.Label(t));
        }
        Text((kPlotLeft + m_plotRight) / 2, kPlotBottom + kFramePad + 27, "middle", "#404040",
             std::string("time since start (") + time.Unit() + ")");
        m_out += "<rect x=\"" + Num(kPlotLeft) + "\" y=\"" + Num(kPlotTop - kFramePad) + "\" width=\"" +
                 Num(m_plotRight - kPlotLeft) + "\" height=\"" + Num(kPlotBottom - kPlotTop + 2 * kFramePad) +
                 "\" fill=\"none\" stroke=\"#808080\" stroke-width=\"1\"/>\n";
        m_out += "</g>\n";
    }

    // Series in the first row, the kinds of events that occurred in the second.
    void Legend()
    {
        m_out += "<g id=\"legend\">\n";
        double x = kPlotLeft;
        // Draws one entry and moves x past it: 16 units of line, a gap of 4, the text, and a gap
        // of 8. Text width is estimated at 6.5 units a character, so "module error" advances x by
        // 28 + 78 = 106.
        auto item = [&](const char* colour, const char* text, double y, const char* dash) {
            Line(x, y - 4, x + 16, y - 4, std::string("stroke=\"") + colour + "\" stroke-width=\"2\"" + dash);
            Text(x + 20, y, "start", "#202020", text);
            x += 28 + 6.5 * static_cast<double>(std::char_traits<char>::length(text));
        };
        item(kPerformance.colour, kPerformance.legend, 14, "");
        if (m_hasClock)
            item(kClock.colour, kClock.legend, 14, "");
        if (m_hasTemperature)
            item(kTemperature.colour, kTemperature.legend, 14, "");
        // Returns to the left edge for the second row.
        x = kPlotLeft;
        for (const Event& event : kEvents)
            if (EventsSeen() & event.bit)
                item(event.colour, event.legend, 30, " stroke-dasharray=\"4,3\"");
        m_out += "</g>\n";
    }

    unsigned EventsSeen() const
    {
        // Pending events belong to no stored point yet, so without them a late event would be
        // marked in the plot but missing from the legend.
        unsigned seen = m_series.PendingEvents();
        for (const SeriesPoint& point : m_series.Points())
            seen |= point.events;
        return seen;
    }

    // The band of lowest to highest values (only where points stand for several ticks), then the
    // line of the means; a lone point between gaps gets a dot so that it shows.
    void Draw(const Series& series, const Scale& scale)
    {
        const std::vector<SeriesPoint>& points = m_series.Points();
        // Splits the points into unbroken stretches so that no line bridges a gap. A new run is
        // opened only after a filled one, so several missing points in a row make one break. A gap
        // at the end, or a curve with no values, leaves an empty run.
        std::vector<std::vector<const SeriesPoint*>> runs(1);
        for (const SeriesPoint& point : points) {
            if ((point.*series.range).Has())
                runs.back().push_back(&point);
            else if (!runs.back().empty())
                runs.emplace_back();
        }
        if (m_series.TicksPerPoint() > 1) {
            for (const auto& run : runs) {
                if (run.empty())
                    continue;
                std::string polygon;
                // The outline goes forward along the highest values and back along the lowest,
                // which closes the band without crossing itself.
                for (const SeriesPoint* point : run)
                    polygon += Num(X(point->MidSeconds())) + "," + Num(scale.Y((point->*series.range).high)) + " ";
                for (auto it = run.rbegin(); it != run.rend(); ++it)
                    polygon += Num(X((*it)->MidSeconds())) + "," + Num(scale.Y(((*it)->*series.range).low)) + " ";
                // Removes the trailing blank; the run is not empty, so there is one to remove.
                polygon.pop_back();
                m_out += std::string("<polygon fill=\"") + series.colour +
                         "\" fill-opacity=\"0.25\" stroke=\"none\" points=\"" + polygon + "\"/>\n";
            }
        }
        std::string path;
        for (const auto& run : runs) {
            for (std::size_t i = 0; i < run.size(); ++i) {
                const double x = X(run[i]->MidSeconds());
                const double y = scale.Y((run[i]->*series.range).Mean());
                // All runs share one path element, which keeps the id unique. Each run starts with
                // M, which lifts the pen over the gap, and continues with L.
                path += (path.empty() ? "" : " ") + std::string(i == 0 ? "M" : "L") + Num(x) + "," + Num(y);
                if (run.size() == 1) {
                    m_out += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"1.5\" fill=\"" + series.colour +
                             "\"/>\n";
                }
            }
        }
        // Every run was empty, so no path element is written.
        if (path.empty())
            return;
        m_out += std::string("<path id=\"") + series.id + "\" fill=\"none\" stroke=\"" + series.colour +
                 "\" stroke-width=\"1.5\" stroke-linejoin=\"round\" d=\"" + path + "\"/>\n";
    }

    void Events()
    {
        m_out += "<g id=\"events\">\n";
        // Draws a dashed line and a small triangle for each bit set. The lines of one moment
        // coincide, so the triangles are stacked to show them all: each is 6 high and starts 7
        // below the last, at 36, 43 and so on.
        auto mark = [&](unsigned bits, double seconds) {
            int row = 0;
            for (const Event& event : kEvents) {
                if (!(bits & event.bit))
                    continue;
                const double x = X(seconds);
                Line(x, kPlotTop - kFramePad, x, kPlotBottom + kFramePad,
                     std::string("class=\"event ") + event.name + "\" stroke=\"" + event.colour +
                         "\" stroke-width=\"1\" stroke-dasharray=\"4,3\"");
                const double y = kPlotTop - kFramePad + 1 + 7 * row++;
                m_out += "<polygon fill=\"" + std::string(event.colour) + "\" points=\"" + Num(x - 3.5) + "," + Num(y) +
                         " " + Num(x + 3.5) + "," + Num(y) + " " + Num(x) + "," + Num(y + 6) + "\"/>\n";
            }
        };
        for (const SeriesPoint& point : m_series.Points())
            if (point.events)
                mark(point.events, point.MidSeconds());
        // Events not yet taken into a point are marked at their own time, so one just before the
        // end of the run still shows.
        if (m_series.PendingEvents())
            mark(m_series.PendingEvents(), m_series.PendingSeconds());
        m_out += "</g>\n";
    }

    const RunSeries& m_series;
    std::string m_out;
    double m_span = kMinSpanSeconds;
    double m_plotRight = RunChart::kWidth - 8.0;
    bool m_hasClock = false;
    bool m_hasTemperature = false;
    double m_highestClock = 0.0;
    double m_highestCelsius = 0.0;
    ValueAxis m_clockAxis;
    ValueAxis m_celsiusAxis;
};

}  // namespace

std::string RunChart::Svg(const RunSeries& series)
{
    // The temporary lives until the end of the statement, and the text is moved out of it.
    return Drawing(series).Svg();
}

}  // namespace stovix
