#pragma once

#include "core/cpu/ClockSources.h"

#include <cstdint>

namespace stovix {

// The running clock of the processor the calling thread runs on, in MHz: time-stamp-counter
// cycles counted over 1000 performance-counter counts per pass, until three successive passes
// agree within 1 MHz of their mean (3 to 20 passes). Runs at the real-time class and time-critical
// thread priority and restores both afterwards. Call it from a thread pinned to one processor.
// Estimates on several threads at once share one raise of the class, which the last to finish
// puts back.
//
// Returns 0.0 when the machine has no performance counter (the priorities are left untouched).
// Throws std::domain_error when a pass comes out as 0 elapsed microseconds, which happens when
// the thread is held up so long inside a pass that the 32-bit arithmetic wraps, and
// std::runtime_error when reading a counter raised a processor fault. Either way the priorities
// are restored first, and the caller keeps whatever default it had.
float EstimateClockSpeed();
float EstimateClockSpeed(const ClockSources& sources);

// Whole MHz, truncated, from the time-stamp cycles of one second. Blocks the calling thread for
// one second: never call it on the user-interface thread (start a TscStopwatch there, and hand
// its cycles after a one-second timer to ClockFromOneSecondCycles).
std::uint32_t MeasureClockOneSecond();
std::uint32_t ClockFromOneSecondCycles(std::uint64_t cycles);

}  // namespace stovix
