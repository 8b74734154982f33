#pragma once

#include "core/log/TraceEvent.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stovix {

// Whoever shows the log (the log window's list). Called with the log's lock held, on the thread
// that logged: it must only queue the event and return, never wait for another thread.
class EventLogListener {
public:
    virtual ~EventLogListener() = default;
    virtual void EventAdded(const TraceEvent& event, int index) = 0;
};

// The process's event log: appends every event's line to the log file and hands it to the list.
// Safe to call from any thread; one lock orders the file and the list alike.
class EventLog {
public:
    EventLog() = default;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // The one log of the process.
    static EventLog& Instance();

    // Empty: no file lines are written.
    void SetLogFileName(std::filesystem::path fileName);
    // Sets the file name and tries to open the file for appending. A one-line notice for the user
    // when it cannot be written (the log goes on without it), else empty.
    std::string OpenLogFile(std::filesystem::path fileName);
    std::filesystem::path LogFileName() const;

    // Numbers the event with the next sequence value and appends its line to the log file
    // (failures are ignored), both under the log's lock; then adds it as the last
    // row of the list and returns the row's index. Without a list the event is discarded and the
    // result is -1. The log keeps every listed event for the life of the process.
    int AddEvent(std::unique_ptr<TraceEvent> event);
    // A comment with the number and text of string `stringId`, as AddEvent.
    int Comment(int stringId);
    // A comment of free text, number -1, as AddEvent.
    int Text(std::string text);

    // Attaches the list: every event kept so far is replayed to it, then each new one follows.
    void Attach(EventLogListener* listener);
    void Detach();

    std::size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::filesystem::path m_fileName;
    EventLogListener* m_listener = nullptr;
    std::vector<std::unique_ptr<const TraceEvent>> m_events;
};

// The usual forms, all on EventLog::Instance().
int LogComment(int stringId);   // a comment with number and text of string `stringId`
int LogError(int stringId);     // an error with number and text of string `stringId`
int LogText(std::string text);  // a free text, number -1

}  // namespace stovix
