#pragma once

#include <cstdint>
#include <functional>

namespace stovix {

class PriorityControl;

// What the clock estimate reads and changes: the performance counter, the time-stamp counter and
// the priorities it raises for its measurement. SystemClockSources() gives the real ones; a test
// supplies its own to play a machine whose counters it controls.
struct ClockSources {
    std::function<bool(std::int64_t& frequency)> queryFrequency;
    std::function<std::int64_t()> readCounter;
    std::function<std::uint64_t()> readTimeStamp;
    PriorityControl* priorities = nullptr;
};

ClockSources SystemClockSources();

}  // namespace stovix
