#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace stovix {

// The scrolling performance graph: a black panel with a green grid over which the line crawls from
// right to left. Values queue up between ticks; each tick scrolls the picture by three pixels and
// draws one segment for their average. Nothing is redrawn from history: the picture is the history.
class CHistogramCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridPitch = 13;
    static constexpr int kScrollStep = 3;

    // Creates the graph at `geometry` with the empty grid; ticks every second until told otherwise.
    CHistogramCtrl(const QRect& geometry, QWidget* parent, int id);

    // Stops the ticks, and restarts them with `milliseconds` unless it is 0. Returns the old period.
    int SetPeriod(int milliseconds);
    int Period() const { return m_period; }
    void SetLinePen(int width, const QColor& color);
    // Queues `value` - minValue for the next tick; draws nothing.
    void AddValue(std::uint32_t value);

    std::uint32_t m_minValue = 0;
    std::uint32_t m_maxValue = 100;

    // One tick (the timer calls it; tests call it directly).
    void Tick();

    const QImage& Picture() const { return m_picture; }
    int PointY() const { return m_pointY; }
    int GridPhase() const { return m_gridPhase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawEmptyGrid();

    QImage m_picture;
    std::vector<std::uint32_t> m_values;
    QPen m_linePen{QColor(0, 255, 0), 1};
    QColor m_backColor{0, 0, 0};
    QColor m_gridColor{0, 130, 66};
    int m_gridPhase = kGridPitch;
    int m_pointY = 0;
    int m_prevPointY = 0;
    int m_period = 0;
    QTimer m_timer;
};

}  // namespace stovix
