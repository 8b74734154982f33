/*
 * Draws a graph that exists solely as an image: the constructor paints the empty grid and starts a
 * timer, and each tick shifts the pixels left, completes the grid at the right edge and adds a
 * short segment per line. AddValue merely queues numbers; DrawSegment averages the queue, empties
 * it and turns the average into a row. Between ticks each line keeps its last row, so consecutive
 * segments join up. Painting the widget copies the image and computes nothing.
 */
#include "gui/kit/HistogramCtrl.h"

#include "gui/kit/DialogUnits.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace stovix {

CHistogramCtrl::CHistogramCtrl(const QRect& geometry, QWidget* parent, int id) : QWidget(parent)
{
    SetControlId(this, id);
    setGeometry(geometry);
    // Nothing in it answers keys: it is no stop of the Tab key.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture = QImage(geometry.size(), QImage::Format_RGB32);
    DrawEmptyGrid();
    connect(&m_timer, &QTimer::timeout, this, &CHistogramCtrl::Tick);
    SetPeriod(1000);
}

void CHistogramCtrl::DrawEmptyGrid()
{
    const int right = m_picture.width();
    const int bottom = m_picture.height();
    m_picture.fill(m_backColor);
    QPainter painter(&m_picture);
    painter.setPen(QPen(m_gridColor, 1));
    for (int x = -1; x < right; x += kGridPitch)
        painter.drawLine(x, 0, x, bottom - 1);
    for (int y = -1; y < bottom; y += kGridPitch)
        painter.drawLine(0, y, right - 1, y);
    // A row below the picture marks a line that has no point yet; DrawSegment tests for this
    // value.
    for (Line& line : m_lines)
        line.pointY = line.prevPointY = bottom + 1;
    update();
}

int CHistogramCtrl::SetPeriod(int milliseconds)
{
    const int previous = m_period;
    m_timer.stop();
    m_period = milliseconds;
    if (milliseconds != 0)
        m_timer.start(milliseconds);
    return previous;
}

void CHistogramCtrl::SetLinePen(int width, const QColor& color, int line)
{
    m_lines[line].pen = QPen(color, width, Qt::SolidLine);
}

void CHistogramCtrl::AddValue(std::uint32_t value, int line)
{
    // The subtraction is unsigned, so `value` must not be below m_minValue.
    m_lines[line].values.push_back(value - m_minValue);
    m_lines[line].started = true;
}

void CHistogramCtrl::Tick()
{
    if (m_picture.isNull())
        return;
    const int right = m_picture.width();
    const int bottom = m_picture.height();

    // Scroll the picture three pixels to the left and clear the new strip at the right edge.
    const int keep = std::max(0, right - kScrollStep);
    for (int y = 0; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        // Source and target overlap, which memmove allows and memcpy does not.
        std::memmove(line, line + kScrollStep, static_cast<std::size_t>(keep) * sizeof(QRgb));
        for (int x = keep; x < right; ++x)
            line[x] = m_backColor.rgb();
    }

    QPainter painter(&m_picture);
    painter.setPen(QPen(m_gridColor, 1));
    m_gridPhase -= kScrollStep;
    if (m_gridPhase < 0)
        m_gridPhase += kGridPitch;
    const int gridX = right - ((right - m_gridPhase) % kGridPitch) - 1;
    painter.drawLine(gridX, 0, gridX, bottom - 1);
    for (int y = -1; y < bottom; y += kGridPitch)
        painter.drawLine(right - 6, y, right - 1, y);

    for (int line = kLineCount - 1; line >= 0; --line)
        DrawSegment(painter, m_lines[line]);
    update();
}

void CHistogramCtrl::DrawSegment(QPainter& painter, Line& line)
{
    const int right = m_picture.width();
    const int bottom = m_picture.height();
    std::uint32_t average = 0;
    if (!line.values.empty()) {
        std::uint64_t sum = 0;
        for (std::uint32_t value : line.values)
            sum += value;
        average = static_cast<std::uint32_t>(sum / line.values.size());
        line.values.clear();
    }
    if (average != 0 && m_maxValue != 0) {
        // The scale runs from the last row up to kTopGap rows below the top edge, clear of the
        // frame around the graph.
        const auto lowest = static_cast<std::uint32_t>(std::max(bottom - 1, 0));
        const auto span = static_cast<std::uint32_t>(std::max(bottom - 1 - kTopGap, 0));
        // With bottom = 101, lowest is 100 and span 97: an average of 50 out of 100 gives row 100
        // - 48 = 52, and 100 gives row 3.
        line.pointY = static_cast<int>(lowest - (span * average) / m_maxValue);
    }
    // The first segment starts at its own height instead of rising from below the picture.
    if (line.prevPointY == bottom + 1)
        line.prevPointY = line.pointY;
    if (line.started) {
        painter.setPen(line.pen);
        painter.drawLine(right - 14, line.prevPointY, right - 11, line.pointY);
    }
    line.prevPointY = line.pointY;
}

void CHistogramCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

}  // namespace stovix
