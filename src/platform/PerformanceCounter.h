#pragma once

#include <cstdint>

namespace stovix::counter {

// The high-resolution performance counter: CLOCK_MONOTONIC_RAW in units of 100 ns, so it counts
// 10,000,000 times a second, never jumps with clock adjustments and is shared by all processors.
inline constexpr std::int64_t kFrequency = 10'000'000;

// Counts per second; false when the machine has no such counter (never, on Linux).
bool QueryFrequency(std::int64_t& frequency);
// The counter now.
std::int64_t Read();

// The processor's time-stamp counter (RDTSC), unserialised.
std::uint64_t ReadTimeStamp();

}  // namespace stovix::counter
