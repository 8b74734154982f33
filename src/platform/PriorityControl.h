#pragma once

#include <string>

namespace stovix {

// Process priority class and thread priority (Windows values, platform/Priority.h) as a run
// raises and restores them. Refusals are silent: the setters report them, nobody shows them.
class PriorityControl {
public:
    virtual ~PriorityControl() = default;
    virtual int GetProcessPriorityClass() = 0;
    virtual bool SetProcessPriorityClass(int priorityClass) = 0;
    // Of the calling thread: the user-interface thread, or a module thread setting its own.
    virtual int GetCurrentThreadPriority() = 0;
    virtual bool SetCurrentThreadPriority(int priority) = 0;
};

// The system's priorities (Priority.h).
PriorityControl& SystemPriorities();

// The names the log gives a priority class ("Idle", "Normal", "High", "Real-time") and a thread
// priority ("Idle", "Lowest", "Below normal", "Normal", "Above normal", "Highest",
// "Time-critical"); any other value by its number.
std::string PriorityClassName(int priorityClass);
std::string ThreadPriorityName(int priority);

}  // namespace stovix
