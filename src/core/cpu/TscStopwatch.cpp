/*
 * Measures elapsed cycles as a difference of counter readings, corrected for the cost of reading.
 */
#include "core/cpu/TscStopwatch.h"

#include "platform/PerformanceCounter.h"

namespace stovix {

TscStopwatch::TscStopwatch(Reader reader) : m_read(reader ? reader : counter::ReadTimeStamp)
{
    start();
    // m_overhead is still 0 during this call, so elapsed() returns the raw cost of one pair.
    m_overhead = elapsed();
}

void TscStopwatch::start()
{
    m_start = m_read();
}

std::uint64_t TscStopwatch::elapsed() const
{
    return m_read() - m_overhead - m_start;
}

}  // namespace stovix
