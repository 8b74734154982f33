#pragma once

#include "core/diagnostic/DiagnosticController.h"

#include <functional>
#include <memory>
#include <string>

namespace stovix {

struct AppSettings;
struct RunState;
class ClockMeter;
class EventLog;
class HardwareErrorWatcher;
class DiagnosticView;
class ModuleProgress;
class RunScheduler;
class ThermalSampler;

// What a front end brings to a diagnostic run on this machine: the settings the run reads, the
// run state and log it works on, where it is shown (view and progress bars, often one object), the
// timers that drive it, and who takes each tick's figures (empty: nobody). Everything must outlive
// the MachineDiagnostic.
struct DiagnosticFrontEnd {
    const AppSettings* settings = nullptr;
    RunState* state = nullptr;
    EventLog* log = nullptr;
    DiagnosticView* view = nullptr;
    ModuleProgress* progress = nullptr;
    RunScheduler* scheduler = nullptr;
    std::function<void(const RunSample&)> onSample = {};
    std::function<double()> seconds = {};     // the run's monotonic clock; empty: MonotonicSeconds
    std::function<std::string()> runId = {};  // the id of each run; empty: a fresh one (NewRunId)
    // Where the kernel's reports of hardware errors are read ("/"), and, when not empty, where at
    // every tick after the start (HardwareErrorWatcher).
    std::string hardwareRoot = "/";
    std::string hardwareLaterRoot = {};
};

// The run controller of the window and of the command line, wired to this machine: the time-stamp
// clock, the system's priorities, a thermal sampler on its own thread and a watcher of the
// kernel's hardware error reports. Owns the clock, the sampler and the watcher.
class MachineDiagnostic {
public:
    explicit MachineDiagnostic(const DiagnosticFrontEnd& frontEnd);
    ~MachineDiagnostic();
    MachineDiagnostic(const MachineDiagnostic&) = delete;
    MachineDiagnostic& operator=(const MachineDiagnostic&) = delete;

    DiagnosticController& Controller() { return *m_controller; }

private:
    std::unique_ptr<ClockMeter> m_clock;
    std::unique_ptr<ThermalSampler> m_thermal;
    std::unique_ptr<HardwareErrorWatcher> m_hardware;
    std::unique_ptr<DiagnosticController> m_controller;  // last: goes first
};

}  // namespace stovix
