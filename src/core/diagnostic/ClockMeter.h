#pragma once

#include <cstdint>
#include <memory>

namespace stovix {

// The one-second clock measurement of a run, split around a timer so the thread that takes it
// keeps running its loop: Start, then Read one second later. The figure is that of
// MeasureClockOneSecond (whole MHz, truncated).
class ClockMeter {
public:
    virtual ~ClockMeter() = default;
    virtual void Start() = 0;
    virtual std::uint32_t Read() = 0;
};

// The time-stamp counter: a fresh TscStopwatch at every Start, its cycles turned into MHz by
// ClockFromOneSecondCycles.
std::unique_ptr<ClockMeter> MakeTscClockMeter();

}  // namespace stovix
