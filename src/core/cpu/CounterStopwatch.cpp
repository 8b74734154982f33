/*
 * Times code in counter ticks and converts them to microseconds only in elapsed(). Construction
 * runs one empty start-and-stop pair, whose length every later reading subtracts.
 */
#include "core/cpu/CounterStopwatch.h"

#include "platform/PerformanceCounter.h"

#include <sched.h>

namespace stovix {
namespace {

void YieldTimeSlice()
{
    sched_yield();
}

CounterStopwatch::Source Completed(CounterStopwatch::Source source)
{
    if (!source.queryFrequency)
        source.queryFrequency = counter::QueryFrequency;
    if (!source.read)
        source.read = counter::Read;
    if (!source.yield)
        source.yield = YieldTimeSlice;
    return source;
}

}  // namespace

CounterStopwatch::CounterStopwatch() : CounterStopwatch(Source{}) {}

CounterStopwatch::CounterStopwatch(const Source& source) : m_source(Completed(source))
{
    m_source.queryFrequency(m_frequency);
    start();
    m_stop = m_source.read();
    // With an overhead of 2, a start of 100, a stop of 1102 and 10000000 ticks a second, elapsed()
    // gives 1000 ticks, or 100 microseconds.
    m_overhead = m_stop - m_start;
}

void CounterStopwatch::start()
{
    m_source.yield();
    m_start = m_source.read();
}

void CounterStopwatch::stop()
{
    m_stop = m_source.read();
}

long double CounterStopwatch::elapsed() const
{
    return static_cast<long double>(m_stop - m_overhead - m_start) * 1000000.0L / static_cast<long double>(m_frequency);
}

}  // namespace stovix
