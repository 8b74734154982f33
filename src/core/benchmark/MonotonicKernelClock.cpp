/*
 * Times a kernel by two clock readings, less the cost of the pair as measured once at
 * construction.
 */
#include "core/benchmark/MonotonicKernelClock.h"

#include <sched.h>
#include <time.h>

namespace stovix {
namespace {

std::int64_t NowNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

MonotonicKernelClock::MonotonicKernelClock()
{
    Start();
    Stop();
    m_overhead = m_stop - m_start;
}

void MonotonicKernelClock::Start()
{
    // Yields before the reading, so that a wait for the processor stays out of the measured time.
    sched_yield();
    m_start = NowNanoseconds();
}

void MonotonicKernelClock::Stop()
{
    m_stop = NowNanoseconds();
}

long double MonotonicKernelClock::ElapsedMicroseconds() const
{
    return static_cast<long double>(m_stop - m_overhead - m_start) / 1000.0L;
}

}  // namespace stovix
