/*
 * Offers two separate time sources, a kernel clock scaled to fixed ticks and the raw processor
 * counter.
 */
#include "platform/PerformanceCounter.h"

#include <ctime>
#include <x86intrin.h>

namespace stovix::counter {

bool QueryFrequency(std::int64_t& frequency)
{
    timespec resolution{};
    // Only the call's success matters; the resolution itself is not used.
    if (clock_getres(CLOCK_MONOTONIC_RAW, &resolution) != 0)
        return false;
    frequency = kFrequency;
    return true;
}

std::int64_t Read()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    // 2 s and 350 ns give 20,000,003.
    return static_cast<std::int64_t>(now.tv_sec) * kFrequency + now.tv_nsec / 100;
}

std::uint64_t ReadTimeStamp()
{
    return __rdtsc();
}

}  // namespace stovix::counter
