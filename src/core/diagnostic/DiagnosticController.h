#pragma once

#include "core/diagnostic/ModuleThreads.h"
#include "core/diagnostic/RunId.h"
#include "core/diagnostic/RunSeries.h"
#include "platform/OleDateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stovix {

struct AppSettings;
class ClockMeter;
class DiagnosticView;
class EventLog;
class HardwareErrorWatcher;
class ModuleProgress;
struct ModuleFaults;
class PriorityControl;
class RunScheduler;
struct RunState;
class ThermalSampler;
struct ThermalSample;

// Seconds since an arbitrary point that no clock step or time-zone change moves.
double MonotonicSeconds();

// What the run controller works with. The diagnostic page hands in the process's run state,
// settings and log, itself as view and progress bars, window timers, the time-stamp clock and the
// system's priorities; tests hand in their own. Everything must outlive the controller.
struct DiagnosticServices {
    RunState* state = nullptr;
    const AppSettings* settings = nullptr;  // Modules[].Enabled and Priority, PriorityClass, TestingTime
    EventLog* log = nullptr;
    DiagnosticView* view = nullptr;
    ModuleProgress* progress = nullptr;  // handed to the module threads
    RunScheduler* scheduler = nullptr;
    ClockMeter* clock = nullptr;
    PriorityControl* priorities = nullptr;
    ThermalSampler* thermal = nullptr;         // effective clock and temperature per tick; none: not sampled
    HardwareErrorWatcher* hardware = nullptr;  // the kernel's hardware error reports; none: not watched
    // Wall time, for what a person reads (start, "will finish at"), and seconds on a monotonic
    // clock, for how long the run has lasted: only the second decides the end and the figures.
    std::function<OleDateTime()> now = [] { return OleDateTime::Now(); };
    std::function<double()> seconds = MonotonicSeconds;
    // The id of each run as it starts (RunState::RunId): a fresh one unless the caller was given one.
    std::function<std::string()> runId = NewRunId;
    // Each tick's figures as the run's series takes them (RunState::Series); empty: nobody listens.
    std::function<void(const RunSample&)> onSample;
    ModuleThreads::Spawn spawn;  // empty: std::thread
};

// The diagnostic run: Run and Stop, the two-second tick (error check, with the hardware errors the
// kernel reported; elapsed time, finish check, performance sample, with the effective clock and
// temperature beside it), the stop routine,
// priorities raised for the run and restored after it, and the module threads. Lives on the
// user-interface thread and never blocks it: the pauses and the one-second clock measurements are
// delayed steps of the scheduler; the effective clock is measured on a helper of the sampler.
//
// While such a step is pending (the preparation of a run, the sample of a tick) the thread is, as
// far as the run goes, busy: a press of the button or a tick that arrives meanwhile is taken when
// the step is done, the press first, so what the user sees happens in the order a blocking
// measurement would give.
class DiagnosticController {
public:
    static constexpr int kTickMs = 2000;
    static constexpr int kSettleMs = 100;    // pause before and after the reference measurement
    static constexpr int kMeasureMs = 1000;  // one clock measurement
    static constexpr const char* kFinishedText = "Testing is finished";

    explicit DiagnosticController(const DiagnosticServices& services);
    // Ends a run still going and joins the module threads (they never wait for this thread).
    ~DiagnosticController();
    DiagnosticController(const DiagnosticController&) = delete;
    DiagnosticController& operator=(const DiagnosticController&) = delete;

    // The Run/Stop button: starts a run when none is going, otherwise stops it and shows the results.
    void OnRunStop();

    // The program is closing: a run still going is stopped (no results), Stop is set for every
    // module thread, and nothing starts any more. The caller then waits for the threads to end
    // (WhenThreadsEnded) while it keeps handling events, and calls JoinThreads().
    void Shutdown();
    bool ThreadsEnded() const;
    // Calls `ended` once the module threads have ended: at once when they have, otherwise on the
    // module thread that ends last (post it to your own thread). Replaces a call still waiting.
    void WhenThreadsEnded(std::function<void()> ended);
    void JoinThreads();

    // Faults the module threads of the runs started from now on see (null: none, as in the
    // product). Tests use it to see the known-answer checks fail; the faults outlive those runs.
    void SetModuleFaults(const ModuleFaults* faults) { m_faults = faults; }

    bool Preparing() const { return m_phase == Phase::Preparing; }
    bool Sampling() const { return m_sampling; }

private:
    enum class Phase { Idle, Preparing, Running };

    void Run();
    void AwaitPreviousThreads();
    void StartModules();
    void StopRoutine();
    void Tick();
    void TickSteps();
    bool WatchHardware(bool end);
    void Sampled();
    std::optional<ThermalSample> SampledThermal();
    double SecondsSinceStart() const;
    void SetRanSeconds(double seconds);
    void TakeWaiting();
    void Log(int stringId);

    DiagnosticServices m_services;
    RunState& m_state;
    const AppSettings& m_settings;
    DiagnosticView& m_view;
    RunScheduler& m_scheduler;
    ClockMeter& m_clock;
    PriorityControl& m_priorities;

    Phase m_phase = Phase::Idle;
    bool m_sampling = false;
    double m_tickSeconds = 0.0;  // when the tick under way began, since the start of the run
    bool m_inTick = false;       // its message boxes and results dialog are open
    bool m_pressWaiting = false;
    bool m_tickWaiting = false;
    bool m_shutDown = false;
    std::unique_ptr<ModuleThreads> m_threads;
    const ModuleFaults* m_faults = nullptr;
};

}  // namespace stovix
