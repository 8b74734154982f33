#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace stovix {

// The scrolling performance graph: a black panel with a green grid over which the lines crawl from
// right to left. Values queue up between ticks, per line; each tick scrolls the picture by three
// pixels and draws one segment of each line for its average. Nothing is redrawn from history: the
// picture is the history. Line 0 is the main line and is drawn last, over the others.
class CHistogramCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridPitch = 13;
    static constexpr int kScrollStep = 3;
    static constexpr int kLineCount = 2;
    // The top of the scale lies this many pixels below the top edge, so a line at 100 % shows
    // apart from the frame around the graph; its bottom is the last row.
    static constexpr int kTopGap = 3;

    // Creates the graph at `geometry` with the empty grid; ticks every second until told otherwise.
    CHistogramCtrl(const QRect& geometry, QWidget* parent, int id);

    // Stops the ticks, and restarts them with `milliseconds` unless it is 0. Returns the old period.
    int SetPeriod(int milliseconds);
    int Period() const { return m_period; }
    void SetLinePen(int width, const QColor& color, int line = 0);
    // Queues `value` - minValue on `line` for the next tick; draws nothing.
    void AddValue(std::uint32_t value, int line = 0);

    std::uint32_t m_minValue = 0;
    std::uint32_t m_maxValue = 100;

    // One tick (the timer calls it; tests call it directly).
    void Tick();

    const QImage& Picture() const { return m_picture; }
    int PointY(int line = 0) const { return m_lines[line].pointY; }
    int GridPhase() const { return m_gridPhase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QPen pen;
        std::vector<std::uint32_t> values;
        int pointY = 0;
        int prevPointY = 0;
        bool started = false;  // a value has come: a line that never had one is not drawn
    };

    void DrawEmptyGrid();
    void DrawSegment(QPainter& painter, Line& line);

    QImage m_picture;
    Line m_lines[kLineCount] = {Line{.pen = QPen(QColor(0, 255, 0), 1), .values = {}},
                                Line{.pen = QPen(QColor(255, 176, 0), 1), .values = {}}};
    QColor m_backColor{0, 0, 0};
    QColor m_gridColor{0, 130, 66};
    int m_gridPhase = kGridPitch;
    int m_period = 0;
    QTimer m_timer;
};

}  // namespace stovix
