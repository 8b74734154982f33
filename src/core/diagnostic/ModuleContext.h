#pragma once

namespace stovix {

class EventLog;
class ModuleProgress;
struct RunState;

// What a module thread is handed: the run state it polls and flags, the bars it steps and the log
// it writes its start and end strings to. A run passes TheRunState(), the diagnostic page and
// EventLog::Instance(); tests pass their own.
struct ModuleContext {
    RunState& state;
    ModuleProgress& progress;
    EventLog& log;
};

}  // namespace stovix
