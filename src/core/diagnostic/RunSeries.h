#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace stovix {

// What can happen during a run besides the figures, as bits: a point that holds several ticks
// holds the events of all of them.
enum RunEvent : unsigned {
    kRunEventModuleError = 1u << 0,    // a module found a wrong result
    kRunEventThrottling = 1u << 1,     // a throttling episode became known (the log has its note)
    kRunEventStop = 1u << 2,           // the run stopped: by the user, an error or the finish time
    kRunEventHardwareError = 1u << 3,  // the kernel reported a hardware error or throttling (the log has it)
};

// One tick of a run as it was measured.
struct RunSample {
    double seconds = 0.0;            // since the run started
    double performance = 0.0;        // percent of the reference clock, 0..100
    std::optional<double> clockMhz;  // effective clock; none when not measured this tick
    std::optional<double> celsius;   // highest processor temperature; none without sensors
    unsigned events = 0;             // RunEvent bits since the previous tick
};

// One figure over the ticks of a point: its sum (for the mean), lowest and highest value, and how
// many of the ticks had it.
struct SeriesRange {
    double sum = 0.0;
    double low = 0.0;
    double high = 0.0;
    int count = 0;

    bool Has() const { return count > 0; }
    double Mean() const { return count > 0 ? sum / count : 0.0; }
    void Add(double value);
    void Merge(const SeriesRange& other);
};

// A stretch of consecutive ticks.
struct SeriesPoint {
    double firstSeconds = 0.0;
    double lastSeconds = 0.0;
    int ticks = 0;
    SeriesRange performance;
    SeriesRange clockMhz;
    SeriesRange celsius;
    unsigned events = 0;

    double MidSeconds() const { return (firstSeconds + lastSeconds) / 2.0; }
};

// The time series of a whole run, one sample per tick, in bounded memory. While there is room,
// every tick is a point of its own; when the points fill the capacity, neighbours are merged in
// pairs, so every point then stands for twice as many ticks, and later ticks gather in the same
// number before a new point begins. Each point keeps the lowest and highest value of its ticks,
// so a one-tick dip in a month-long run is still there to be seen.
//
// Events are marked when they happen and belong to the next tick added; a mark with no tick
// after it (the user stopped between ticks) stays pending, with its time.
class RunSeries {
public:
    static constexpr std::size_t kDefaultCapacity = 2048;

    // `capacity`: the most points kept, even and at least 2.
    explicit RunSeries(std::size_t capacity = kDefaultCapacity);

    // Forgets everything: a new run starts.
    void Reset();

    // An event at `seconds` since the start; it goes with the next tick.
    void Mark(RunEvent event, double seconds);

    // One tick's figures. Returns the sample as kept, with the events marked since the last tick.
    RunSample Add(double seconds, double performance, std::optional<double> clockMhz, std::optional<double> celsius);

    // In time order. Every point but the last holds TicksPerPoint() ticks.
    const std::vector<SeriesPoint>& Points() const { return m_points; }
    int TicksPerPoint() const { return m_ticksPerPoint; }
    long long Ticks() const { return m_ticks; }
    std::size_t Capacity() const { return m_capacity; }

    unsigned PendingEvents() const { return m_pendingEvents; }
    double PendingSeconds() const { return m_pendingSeconds; }

    // The latest time the series knows: its last tick or a later pending event; 0 when empty.
    double EndSeconds() const;

private:
    void MergePairs();

    std::size_t m_capacity;
    std::vector<SeriesPoint> m_points;
    int m_ticksPerPoint = 1;
    long long m_ticks = 0;
    unsigned m_pendingEvents = 0;
    double m_pendingSeconds = 0.0;
};

}  // namespace stovix
