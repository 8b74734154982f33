/*
 * Writes each event to the log file and, while a listener is attached, keeps it in a list whose
 * index is its row. One mutex is held through numbering, writing and notifying, so sequence
 * numbers, file lines and rows follow the same order.
 */
#include "core/log/EventLog.h"

#include "core/log/LogFile.h"
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"

namespace stovix {

EventLog& EventLog::Instance()
{
    static EventLog log;
    return log;
}

void EventLog::SetLogFileName(std::filesystem::path fileName)
{
    std::lock_guard lock(m_mutex);
    m_fileName = std::move(fileName);
}

std::string EventLog::OpenLogFile(std::filesystem::path fileName)
{
    // Must come before the name is moved away. The name is set even when there is a notice, so
    // each later event tries the file again.
    std::string notice = LogFileProblem(fileName);
    SetLogFileName(std::move(fileName));
    return notice;
}

std::filesystem::path EventLog::LogFileName() const
{
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

int EventLog::AddEvent(std::unique_ptr<TraceEvent> event)
{
    if (!event)
        return -1;
    std::lock_guard lock(m_mutex);
    event->TakeNextSequence();
    if (!m_fileName.empty())
        AppendLogLine(m_fileName, event->FormatLine());
    // The event's line is already written and its number used up; only the row is missing.
    if (!m_listener)
        return -1;
    const int index = static_cast<int>(m_events.size());
    m_events.push_back(std::move(event));
    // Stored first, so the listener gets a reference to the kept object, which stays put when the
    // vector grows.
    m_listener->EventAdded(*m_events.back(), index);
    return index;
}

void EventLog::Attach(EventLogListener* listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = listener;
    if (!m_listener)
        return;
    // Replayed under the lock, so no new event can come between the old ones.
    for (std::size_t i = 0; i < m_events.size(); ++i)
        m_listener->EventAdded(*m_events[i], static_cast<int>(i));
}

void EventLog::Detach()
{
    // Waits for a running EventAdded to end, so none is under way after Detach returns.
    std::lock_guard lock(m_mutex);
    m_listener = nullptr;
}

std::size_t EventLog::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

int EventLog::Comment(int stringId)
{
    return AddEvent(std::make_unique<TraceComment>(stringId, stringId, TraceComment::FromString{}));
}

int EventLog::Text(std::string text)
{
    return AddEvent(std::make_unique<TraceComment>(TraceEvent::NO_NUMBER, std::move(text)));
}

int LogComment(int stringId)
{
    return EventLog::Instance().Comment(stringId);
}

int LogError(int stringId)
{
    return EventLog::Instance().AddEvent(std::make_unique<TraceError>(stringId, stringId));
}

int LogText(std::string text)
{
    return EventLog::Instance().Text(std::move(text));
}

}  // namespace stovix
