#pragma once

#include "core/benchmark/KernelClock.h"

#include <cstdint>

namespace stovix {

// A kernel stopwatch on the raw monotonic clock, in nanoseconds. Making it measures what a start
// and a stop cost together, and the elapsed time leaves that out. Start() first gives up the rest
// of the time slice, so that the timed loop begins on a fresh one.
class MonotonicKernelClock : public KernelClock {
public:
    MonotonicKernelClock();

    void Start() override;
    void Stop() override;
    long double ElapsedMicroseconds() const override;

    std::int64_t OverheadNanoseconds() const { return m_overhead; }

private:
    std::int64_t m_start = 0;
    std::int64_t m_stop = 0;
    std::int64_t m_overhead = 0;
};

}  // namespace stovix
