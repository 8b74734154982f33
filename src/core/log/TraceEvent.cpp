/*
 * Holds an event's number, thread and sequence and lays them out as a log line. The thread is
 * recorded at construction, the sequence only by TakeNextSequence.
 */
#include "core/log/TraceEvent.h"

#include "platform/ThreadId.h"

#include <atomic>
#include <cstdio>

namespace stovix {
namespace {

std::atomic<std::int32_t> g_sequence{0};

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // snprintf returns the full length even when it cuts the text, so results must stay below 32
    // characters; those here reach 13 at most.
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

TraceEvent::TraceEvent(int number) : m_number(number), m_threadId(CurrentThreadId()), m_sequence(kUnnumbered) {}

void TraceEvent::TakeNextSequence()
{
    m_sequence = g_sequence.fetch_add(1, std::memory_order_relaxed);
}

TraceEvent::TraceEvent(int number, std::int32_t sequence, std::uint32_t threadId)
    : m_number(number), m_threadId(threadId), m_sequence(sequence)
{
}

std::int32_t TraceEvent::PeekNextSequence()
{
    // Only a glimpse: another thread may take this number first.
    return g_sequence.load(std::memory_order_relaxed);
}

std::string TraceEvent::GetText() const
{
    return {};
}

std::string TraceEvent::GetNumberText() const
{
    return m_number == NO_NUMBER ? std::string() : Format("%d  ", m_number);
}

std::string TraceEvent::GetThreadText() const
{
    return Format("%08x ", m_threadId);
}

std::string TraceEvent::FormatLine() const
{
    std::string line = Format("%06d| ", m_sequence);
    // Six spaces are as wide as "0042  ", which keeps the columns aligned.
    line += m_number == NO_NUMBER ? std::string(6, ' ') : Format("%04d  ", m_number);
    line += GetThreadText();
    line += GetText();
    return line;
}

}  // namespace stovix
