#pragma once

#include <cstdint>

namespace stovix {

// A microsecond stopwatch on the performance counter, the one every benchmark kernel times its
// loop with: make it, prepare, start(), run the loop, stop(), divide by elapsed(). Making it
// measures the cost of a start-and-stop pair, and elapsed() leaves that out.
class CounterStopwatch {
public:
    // The counter and the yield are the system's unless a test plays them.
    struct Source {
        bool (*queryFrequency)(std::int64_t& frequency) = nullptr;
        std::int64_t (*read)() = nullptr;
        void (*yield)() = nullptr;
    };

    CounterStopwatch();
    explicit CounterStopwatch(const Source& source);

    // Gives up the rest of the time slice first, so the loop starts on a fresh one.
    void start();
    void stop();
    // Microseconds between start() and stop(), less the overhead, in extended precision.
    long double elapsed() const;

    std::int64_t frequency() const { return m_frequency; }
    std::int64_t overhead() const { return m_overhead; }

private:
    Source m_source;
    std::int64_t m_start = 0;
    std::int64_t m_stop = 0;
    std::int64_t m_frequency = 0;
    std::int64_t m_overhead = 0;
};

}  // namespace stovix
