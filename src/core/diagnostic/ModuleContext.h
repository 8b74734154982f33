#pragma once

namespace stovix {

class EventLog;
class ModuleProgress;
struct ModuleFaults;
struct RunState;

// What a module thread is handed: the run state it polls and flags, the bars it steps and the log
// it writes its start and end strings to. A run passes TheRunState(), the diagnostic page and
// EventLog::Instance(); tests pass their own, and may add faults for the known-answer checks to
// see (the product never does).
struct ModuleContext {
    RunState& state;
    ModuleProgress& progress;
    EventLog& log;
    const ModuleFaults* faults = nullptr;
};

}  // namespace stovix
