/*
 * Gathers the figures of each tick into points and halves their number when they reach the
 * capacity. Marked events wait outside the points until the next added tick takes them. Each
 * figure keeps its own count, so a reading missing on some ticks does not distort its mean.
 */
#include "core/diagnostic/RunSeries.h"

#include <algorithm>
#include <cassert>

namespace stovix {

void SeriesRange::Add(double value)
{
    // The first value sets both bounds; comparing with the initial 0.0 would leave a false low of
    // 0 for positive figures.
    if (count == 0) {
        low = value;
        high = value;
    } else {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    sum += value;
    ++count;
}

void SeriesRange::Merge(const SeriesRange& other)
{
    if (other.count == 0)
        return;
    if (count == 0) {
        *this = other;
        return;
    }
    low = std::min(low, other.low);
    high = std::max(high, other.high);
    sum += other.sum;
    count += other.count;
}

// Clearing the lowest bit rounds an odd capacity down, so 5 becomes 4, and the floor of 2 covers 0
// and 1. MergePairs needs the even number.
RunSeries::RunSeries(std::size_t capacity) : m_capacity(std::max<std::size_t>(2, capacity & ~std::size_t{1}))
{
    m_points.reserve(m_capacity);
}

void RunSeries::Reset()
{
    m_points.clear();
    m_ticksPerPoint = 1;
    m_ticks = 0;
    m_pendingEvents = 0;
    m_pendingSeconds = 0.0;
}

void RunSeries::Mark(RunEvent event, double seconds)
{
    m_pendingEvents |= event;
    // Several marks before one tick combine their bits, but only the time of the latest call is
    // kept.
    m_pendingSeconds = seconds;
}

RunSample RunSeries::Add(double seconds, double performance, std::optional<double> clockMhz,
                         std::optional<double> celsius)
{
    const RunSample sample{seconds, performance, clockMhz, celsius, m_pendingEvents};
    m_pendingEvents = 0;
    m_pendingSeconds = 0.0;

    // With capacity 4, the fifth tick finds four full one-tick points, merges them into two of two
    // ticks each, and opens a third point, which the sixth tick fills.
    if (m_points.empty() || m_points.back().ticks >= m_ticksPerPoint) {
        if (m_points.size() == m_capacity)
            MergePairs();
        m_points.push_back(SeriesPoint{seconds, seconds, 0, {}, {}, {}, 0});
    }
    SeriesPoint& point = m_points.back();
    point.lastSeconds = seconds;
    ++point.ticks;
    point.performance.Add(performance);
    if (clockMhz)
        point.clockMhz.Add(*clockMhz);
    if (celsius)
        point.celsius.Add(*celsius);
    point.events |= sample.events;
    ++m_ticks;
    return sample;
}

void RunSeries::MergePairs()
{
    // Only called when every point is full, so the merged ones are full again.
    assert(m_points.size() % 2 == 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_points.size(); i += 2) {
        SeriesPoint merged = m_points[i];
        const SeriesPoint& next = m_points[i + 1];
        merged.lastSeconds = next.lastSeconds;
        merged.ticks += next.ticks;
        merged.performance.Merge(next.performance);
        merged.clockMhz.Merge(next.clockMhz);
        merged.celsius.Merge(next.celsius);
        merged.events |= next.events;
        // Writing in place is sound because kept never passes i, so no pair is overwritten before
        // it is read.
        m_points[kept++] = merged;
    }
    m_points.resize(kept);
    m_ticksPerPoint *= 2;
}

double RunSeries::EndSeconds() const
{
    const double last = m_points.empty() ? 0.0 : m_points.back().lastSeconds;
    return m_pendingEvents != 0 ? std::max(last, m_pendingSeconds) : last;
}

}  // namespace stovix
