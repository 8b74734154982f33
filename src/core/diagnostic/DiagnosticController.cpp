#include "core/diagnostic/DiagnosticController.h"

#include "core/benchmark/BenchmarkActivity.h"

#include "core/diagnostic/ClockMeter.h"
#include "core/diagnostic/DiagnosticView.h"
#include "core/diagnostic/FormatSpan.h"
#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/diagnostic/RunScheduler.h"
#include "core/diagnostic/RunState.h"
#include "core/hardware/HardwareErrorWatcher.h"
#include "core/log/EventLog.h"
#include "core/log/TraceError.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"
#include "core/thermal/ThermalSampler.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace stovix {
namespace {

constexpr const char* kTimeFormat = "%H:%M:%S";
constexpr double kSecondsPerDay = 86'400.0;

// A sample as the graph takes it: whole percent, fraction cut off.
std::uint32_t GraphValue(double percent)
{
    if (!(percent >= 0.0))  // also NaN, from a reference clock of 0
        return 0;
    return static_cast<std::uint32_t>(percent);
}

}  // namespace

double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DiagnosticController::DiagnosticController(const DiagnosticServices& services)
    : m_services(services),
      m_state(*services.state),
      m_settings(*services.settings),
      m_view(*services.view),
      m_scheduler(*services.scheduler),
      m_clock(*services.clock),
      m_priorities(*services.priorities)
{
    assert(services.log && services.progress && services.now && services.seconds && services.runId);
}

DiagnosticController::~DiagnosticController()
{
    Shutdown();
    JoinThreads();
}

void DiagnosticController::Log(int stringId)
{
    m_services.log->Comment(stringId);
}

void DiagnosticController::OnRunStop()
{
    if (m_shutDown)
        return;
    if (m_phase == Phase::Preparing || m_sampling || m_inTick) {
        m_pressWaiting = true;
        return;
    }
    if (!m_state.Running) {
        // The benchmark holds the processor at real-time priority; a run waits until it is over.
        if (BenchmarkRunning())
            return;
        Run();
    } else {
        StopRoutine();
        m_view.ShowResults();
    }
}

void DiagnosticController::Run()
{
    m_phase = Phase::Preparing;
    Log(ids::kDiagnosticStarted);
    for (int slot : kBarsResetAtRun)
        m_view.SetBarPos(slot, 0);
    m_state.Running = true;
    m_state.ReachedFinish = false;
    m_state.Throttle.Reset();
    m_state.Series.Reset();
    m_state.Hardware = HardwareFindings();
    if (m_services.hardware) {
        for (const std::string& line : m_services.hardware->Start().lines)
            m_services.log->Text(line);
        m_state.Hardware = m_services.hardware->Findings();
    }
    m_view.SetRunButtonText("Stop");
    m_view.RunStateChanged();

    m_state.WaitText = LoadString(ids::kPreparingDiagnostic);
    m_view.StartWaitMessage(m_state.WaitText);

    m_state.SavedPriorityClass = m_priorities.GetProcessPriorityClass();
    m_state.SavedThreadPriority = m_priorities.GetCurrentThreadPriority();
    m_priorities.SetProcessPriorityClass(m_settings.PriorityClass);  // a refusal is silent
    m_priorities.SetCurrentThreadPriority(priority::kThreadHighest);

    m_state.RunId = m_services.runId();
    m_state.StartTime = m_services.now();
    m_state.StartSeconds = m_services.seconds();
    m_state.PlannedSeconds = m_settings.TestingTime * kSecondsPerDay;
    SetRanSeconds(0.0);
    m_view.SetTimeText(DiagnosticView::TimeLabel::Start, m_state.StartTime.Format(kTimeFormat));
    m_state.FinishTime = m_state.StartTime + m_settings.TestingTime;
    m_view.SetTimeText(DiagnosticView::TimeLabel::Finish, m_state.FinishTime.Format(kTimeFormat));

    // The reference clock, over one second between two short pauses.
    m_scheduler.After(kSettleMs, [this] {
        m_clock.Start();
        m_scheduler.After(kMeasureMs, [this] {
            m_state.ReferenceClock = m_clock.Read();
            m_scheduler.After(kSettleMs, [this] { AwaitPreviousThreads(); });
        });
    });
}

void DiagnosticController::AwaitPreviousThreads()
{
    // The threads of the last run saw Stop and are finishing their pass; clearing Stop under them
    // would let them run on beside the new ones.
    if (!ThreadsEnded()) {
        m_threads->WhenAllEnded([this] { m_scheduler.Post([this] { AwaitPreviousThreads(); }); });
        return;
    }
    JoinThreads();
    StartModules();
}

void DiagnosticController::StartModules()
{
    try {
        m_state.Stop = false;
        for (std::atomic<int>& passes : m_state.PassesDone)
            passes = 0;
        m_threads = std::make_unique<ModuleThreads>(m_services.spawn);
        const ModuleContext context{m_state, *m_services.progress, *m_services.log, m_faults};
        for (int slot : kTestedSlots) {
            const ModuleSlot& row = kModuleSlots[slot];
            const ModuleSettings& settings = m_settings.Modules[slot];
            if (!row.hasTest || settings.Enabled == 0)
                continue;
            const int threadPriority = settings.Priority;
            PriorityControl* priorities = &m_priorities;
            m_threads->Create([priorities, threadPriority] { priorities->SetCurrentThreadPriority(threadPriority); },
                              [entry = row.entry, context] { entry(context); });
        }
        m_threads->Release();
        m_state.Performance = 100.0;
        m_scheduler.StartTicks(kTickMs, [this] { Tick(); });
        m_view.SetGraphPeriod(kTickMs);
    } catch (...) {
        // A thread that cannot be made: the run does not start. Threads made so far end without
        // running their module; a module already released sees Stop.
        if (m_threads)
            m_threads->Cancel();
        m_view.EndWaitMessage();
        StopRoutine();
        m_pressWaiting = false;  // it was meant for a run that never started
        return;
    }
    m_view.EndWaitMessage();
    m_phase = Phase::Running;
    TakeWaiting();
}

void DiagnosticController::StopRoutine()
{
    // The run lasted until now, not until its last tick: "Ran for" and the stop mark agree. What
    // the kernel reported up to now counts too.
    if (m_state.Running) {
        SetRanSeconds(SecondsSinceStart());
        if (WatchHardware(true))  // a box would come too late: the results say it
            m_services.log->AddEvent(
                std::make_unique<TraceError>(HardwareFailureMessage(m_state.Hardware.FailureText())));
    }
    m_state.Running = false;
    m_phase = Phase::Idle;
    m_tickWaiting = false;
    m_view.SetGraphPeriod(0);
    m_view.SetRunButtonText("Run");
    m_scheduler.StopTicks();
    m_priorities.SetProcessPriorityClass(m_state.SavedPriorityClass);
    m_priorities.SetCurrentThreadPriority(m_state.SavedThreadPriority);
    Log(ids::kDiagnosticEnded);
    m_state.Series.Mark(kRunEventStop, SecondsSinceStart());
    // Last, so that "Diagnostic has ended" comes before the end string of every module that stops
    // because of it.
    m_state.RequestStop();
    m_view.RunStateChanged();
}

void DiagnosticController::Tick()
{
    if (m_sampling) {
        m_tickWaiting = true;
        return;
    }
    if (m_phase != Phase::Running)
        return;
    m_inTick = true;
    TickSteps();
    m_inTick = false;
    TakeWaiting();
}

void DiagnosticController::TickSteps()
{
    // 1. The first flagged module, in slot order; the flags of earlier runs count too. Then an
    // uncorrected hardware error the kernel reported since the last tick.
    const bool hardwareFailed = WatchHardware(false);
    for (int slot : kTestedSlots) {
        if (!m_state.ModuleError[slot])
            continue;
        const int error = kModuleSlots[slot].errorString;
        m_state.Series.Mark(kRunEventModuleError, SecondsSinceStart());
        StopRoutine();
        m_view.ShowMessage(LoadString(error));
        m_services.log->AddEvent(std::make_unique<TraceError>(error, error));
        m_view.ShowResults();
        break;
    }
    if (hardwareFailed && m_state.Running && !m_shutDown) {
        const std::string message = HardwareFailureMessage(m_state.Hardware.FailureText());
        StopRoutine();
        m_view.ShowMessage(message);
        m_services.log->AddEvent(std::make_unique<TraceError>(message));
        m_view.ShowResults();
    }
    if (m_shutDown)
        return;

    // 2. Elapsed time. A run an error stopped above lasted until that stop, however long its box
    // stayed open.
    m_tickSeconds = SecondsSinceStart();
    if (m_state.Running)
        SetRanSeconds(m_tickSeconds);
    m_view.SetTimeText(DiagnosticView::TimeLabel::Elapsed, FormatSpan(m_state.Elapsed));

    // 3. The planned length; after an error in this same tick the run is stopped a second time.
    if (m_tickSeconds >= m_state.PlannedSeconds) {
        m_state.ReachedFinish = m_state.Running;  // not when an error stopped it above
        StopRoutine();
        m_view.ShowMessage(kFinishedText);
        m_view.ShowResults();
        if (m_shutDown)
            return;
    }

    // 4. Performance sample over one second, the effective clock and temperature beside it.
    m_sampling = true;
    if (m_services.thermal)
        m_services.thermal->Start();
    m_clock.Start();
    m_scheduler.After(kMeasureMs, [this] { Sampled(); });
}

// Reads what the kernel reported since the last read (everything once more at the `end` of the
// run) into the run state and logs it; true when an uncorrected error is new among it.
bool DiagnosticController::WatchHardware(bool end)
{
    if (!m_services.hardware)
        return false;
    const HardwareErrorWatcher::News news = end ? m_services.hardware->Finish() : m_services.hardware->Tick();
    for (const std::string& line : news.lines)
        m_services.log->Text(line);
    m_state.Hardware = m_services.hardware->Findings();
    if (news.seen)
        m_state.Series.Mark(kRunEventHardwareError, SecondsSinceStart());
    return news.fails;
}

void DiagnosticController::Sampled()
{
    m_sampling = false;
    const double clock = m_clock.Read();
    double percent = clock / m_state.ReferenceClock * 100.0;
    if (percent > 100.0)
        percent = 100.0;
    m_view.AddGraphValue(GraphValue(percent));
    m_state.Performance = (percent + m_state.Performance) * 0.5;
    const std::optional<ThermalSample> thermal = SampledThermal();
    std::optional<double> clockMhz;
    if (thermal && thermal->clock.IsValid())
        clockMhz = thermal->clock.mhz;
    const RunSample sample = m_state.Series.Add(m_tickSeconds, std::isfinite(percent) ? percent : 0.0, clockMhz,
                                                thermal ? thermal->celsius : std::nullopt);
    if (m_services.onSample)
        m_services.onSample(sample);
    TakeWaiting();
}

std::optional<ThermalSample> DiagnosticController::SampledThermal()
{
    if (!m_services.thermal)
        return std::nullopt;
    const std::optional<ThermalSample> sample = m_services.thermal->Read();
    if (!sample)
        return std::nullopt;  // still measuring: this tick has no sample
    if (const std::optional<std::string> note = m_state.Throttle.Tick(sample->clock, sample->celsius)) {
        m_services.log->Text(*note);
        m_state.Series.Mark(kRunEventThrottling, m_tickSeconds);
    }
    if (m_state.Throttle.HasClock() && sample->clock.IsValid())
        m_view.AddClockGraphValue(static_cast<std::uint32_t>(m_state.Throttle.GraphPercent(sample->clock)));
    return sample;
}

double DiagnosticController::SecondsSinceStart() const
{
    return m_services.seconds() - m_state.StartSeconds;
}

void DiagnosticController::SetRanSeconds(double seconds)
{
    m_state.RanSeconds = seconds;
    m_state.Elapsed = OleDateTime(seconds / kSecondsPerDay);
}

void DiagnosticController::TakeWaiting()
{
    if (m_pressWaiting) {
        m_pressWaiting = false;
        OnRunStop();
    }
    if (m_tickWaiting && !m_sampling && !m_inTick && m_phase == Phase::Running) {
        m_tickWaiting = false;
        Tick();
    }
}

void DiagnosticController::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_scheduler.CancelAfter();
    m_sampling = false;
    m_pressWaiting = false;
    m_tickWaiting = false;
    if (m_phase == Phase::Preparing)
        m_view.EndWaitMessage();
    if (m_state.Running)
        StopRoutine();
    m_state.RequestStop();
}

bool DiagnosticController::ThreadsEnded() const
{
    return !m_threads || m_threads->AllEnded();
}

void DiagnosticController::WhenThreadsEnded(std::function<void()> ended)
{
    if (m_threads)
        m_threads->WhenAllEnded(std::move(ended));
    else
        ended();
}

void DiagnosticController::JoinThreads()
{
    m_threads.reset();
}

}  // namespace stovix
