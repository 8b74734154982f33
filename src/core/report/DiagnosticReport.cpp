/*
 * Turns the state of a diagnostic run into display texts, figures and a printable page. Collect
 * reads the settings, the run state and the processor record once and stores the results, so
 * ToReport and the pass checks work on that copy alone. Each module is judged twice from the same
 * flags: ModuleVerdict gives the wording, StatusOf the status that AnyModuleFailed and Passed
 * examine. Texts for things that were not measured stay empty, and ToReport uses that emptiness to
 * leave their lines out.
 */
#include "core/report/DiagnosticReport.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/FormatSpan.h"
#include "core/diagnostic/RunState.h"
#include "core/report/IsoTime.h"
#include "core/report/RunChart.h"
#include "core/settings/AppSettings.h"
#include "core/thermal/ThrottleTracker.h"

#include <cstdio>
#include <optional>

namespace stovix {
namespace {

template <typename... Args>
std::string Printf(const char* format, Args... args)
{
    // snprintf cuts off anything beyond 63 characters, so this suits short figures only.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// The first matching case wins: no test, disabled, exception, error, passed. An exception
// therefore hides an error in the same module. The number of passes plays no part here, whereas
// StatusOf uses it to tell Passed from NotRun.
std::string ModuleVerdict(const ModuleSlot& slot, const ModuleSettings& settings, bool error, bool exception)
{
    if (!slot.hasTest)
        return DiagnosticReport::kNotAvailable;
    if (settings.Enabled == 0)
        return DiagnosticReport::kDisabled;
    if (exception)
        return DiagnosticReport::kException;
    if (error)
        return DiagnosticReport::kError;
    return DiagnosticReport::kPassed;
}

// The switch has no default, which lets the compiler warn about an unhandled status; the return
// after it covers values outside the enum.
const char* ModuleStatusKey(ModuleStatus status)
{
    switch (status) {
    case ModuleStatus::Passed: return "passed";
    case ModuleStatus::Failed: return "failed";
    case ModuleStatus::Exception: return "exception";
    case ModuleStatus::NotRun: return "not_run";
    case ModuleStatus::NotAvailable: return "not_available";
    case ModuleStatus::Disabled: return "disabled";
    }
    return "not_run";
}

namespace {

// Checks in the same order as ModuleVerdict, and the two must be changed together. With no flag
// set, 0 passes gives NotRun and 1 gives Passed.
ModuleStatus StatusOf(const ModuleSlot& slot, const ModuleSettings& settings, bool error, bool exception,
                      int passes)
{
    if (!slot.hasTest)
        return ModuleStatus::NotAvailable;
    if (settings.Enabled == 0)
        return ModuleStatus::Disabled;
    if (exception)
        return ModuleStatus::Exception;
    if (error)
        return ModuleStatus::Failed;
    return passes > 0 ? ModuleStatus::Passed : ModuleStatus::NotRun;
}

}  // namespace

// Exceptions count as failures; modules that are disabled, unavailable or not run do not.
bool DiagnosticReport::AnyModuleFailed() const
{
    for (const ModuleStatus status : statuses)
        if (status == ModuleStatus::Failed || status == ModuleStatus::Exception)
            return true;
    return false;
}

// Stricter than the absence of failures: the run must have completed, and a single enabled module
// that never finished a pass denies the result. Disabled and unavailable modules do not stand in
// the way.
bool DiagnosticReport::Passed() const
{
    if (!completed || AnyModuleFailed())
        return false;
    for (const ModuleStatus status : statuses)
        if (status == ModuleStatus::NotRun)
            return false;
    return true;
}

std::string FormatPrintDate(const OleDateTime& when)
{
    return when.Format("%B %d, %Y at %I:%M:%S %p ");
}

DiagnosticReport DiagnosticReport::Collect(const AppSettings& settings, const RunState& state,
                                           const ProcessorInfo& cpu)
{
    DiagnosticReport report;
    report.cpu = cpu.processorName;
    report.speed = Printf("%.2f MHz", static_cast<double>(cpu.clock));
    report.memory = cpu.totalMemory;
    report.operatingSystem = cpu.operatingSystem;
    report.startedAt = state.StartTime.Format("%H:%M:%S");
    report.ranFor = FormatSpan(state.Elapsed);
    report.performance = Printf("%.1f %%", state.Performance);
    report.speedMhz = static_cast<double>(cpu.clock);
    report.performancePercent = state.Performance;
    report.startedAtIso = IsoLocalTime(state.StartTime);
    constexpr double kSecondsPerDay = 86400.0;
    // Differences between date values are in days, so half an hour, about 0.020833, becomes 1800
    // seconds.
    report.plannedSeconds = (state.FinishTime - state.StartTime) * kSecondsPerDay;
    // A run still in progress is measured by Elapsed, since EndTime describes the run only once it
    // has stopped.
    report.ranSeconds = state.Running ? state.Elapsed.Value() * kSecondsPerDay
                                      : (state.EndTime - state.StartTime) * kSecondsPerDay;
    // A run stopped before its planned finish is not complete, nor is one that is still running.
    report.completed = state.ReachedFinish && !state.Running;
    // Verdicts, passes and statuses are all indexed by slot.slot, the same index the settings and
    // the run state use, not by position in kModuleSlots.
    for (const ModuleSlot& slot : kModuleSlots) {
        const bool error = state.ModuleError[slot.slot];
        const bool exception = state.ModuleException[slot.slot];
        report.verdicts[slot.slot] = ModuleVerdict(slot, settings.Modules[slot.slot], error, exception);
        report.passes[slot.slot] = state.PassesDone[slot.slot];
        report.statuses[slot.slot] =
            StatusOf(slot, settings.Modules[slot.slot], error, exception, report.passes[slot.slot]);
    }

    report.invariantTsc = cpu.invariantTsc;
    const ThrottleTracker& throttle = state.Throttle;
    // Without a clock reading these texts stay empty and the figures stay 0, so zero here means
    // not measured.
    if (throttle.HasClock()) {
        report.clockAtStart = Printf("%.0f MHz", throttle.StartMhz());
        report.clockMinimum = Printf("%.0f MHz", throttle.MinimumMhz());
        report.clockAtEnd = Printf("%.0f MHz", throttle.EndMhz());
        report.clockSource = ClockSourceText(throttle.Source());
        report.clockStartMhz = throttle.StartMhz();
        report.clockMinimumMhz = throttle.MinimumMhz();
        report.clockEndMhz = throttle.EndMhz();
    }
    // An empty optional marks a missing temperature, which keeps it distinct from a measured 0
    // degrees.
    report.highestCelsius = throttle.MaximumCelsius();
    if (const std::optional<double> celsius = throttle.MaximumCelsius())
        report.highestTemperature = Printf("%.1f \u00b0C", *celsius);
    if (state.Series.Ticks() > 0)
        report.chart = RunChart::Svg(state.Series);
    return report;
}

Report DiagnosticReport::ToReport(const std::string& printedAt) const
{
    Report report;
    report.title = AppSettings::kProgramName;
    report.Text("Diagnostic Results...")
        .Text(std::string("Generated by ") + AppSettings::kProgramName)
        .Blank()
        .Rule()
        .Field("CPU: ", cpu)
        .Field("Speed: ", speed)
        .Field("Memory: ", memory)
        .Field("Operating System: ", operatingSystem)
        .Field("Started at: ", startedAt)
        .Field("Ran for: ", ranFor)
        .Field("CPU Performance: ", performance);
    if (invariantTsc)
        report.Text(kInvariantTscExplained);
    report.Blank().Rule();
    for (const ModuleSlot& slot : kModuleSlots)
        report.Field(std::string(slot.name) + ": ", verdicts[slot.slot]);
    // One rule introduces the clock and temperature together, so it is drawn if either is present
    // and left out if both are missing.
    if (HasClock() || !highestTemperature.empty())
        report.Rule();
    if (HasClock()) {
        report.Field("Effective clock at start: ", clockAtStart)
            .Field("Effective clock minimum: ", clockMinimum)
            .Field("Effective clock at end: ", clockAtEnd)
            .Field("Effective clock source: ", clockSource);
    }
    if (!highestTemperature.empty())
        report.Field("Highest CPU temperature: ", highestTemperature);
    if (!chart.empty())
        report.Picture(chart);
    report.Rule().Text(printedAt);
    return report;
}

}  // namespace stovix
