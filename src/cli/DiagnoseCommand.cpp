/*
 * Implements the `diagnose` command: it settles options and settings, runs the enabled test
 * modules under a terminal scheduler and prints one report as text or JSON. The options and the
 * requested duration are checked before the CSV and chart files are opened. While the run lasts, a
 * callback of the scheduler's loop handles the stop request, the start message and the metrics,
 * and the shared run state carries the figures to the progress line and the outputs. The report is
 * collected from that state once the module threads have been joined.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/ConsoleRunView.h"
#include "cli/Duration.h"
#include "cli/InjectedFaults.h"
#include "cli/Json.h"
#include "cli/LogBanners.h"
#include "cli/RunFiles.h"
#include "cli/RunOutputs.h"
#include "cli/SettingsMessages.h"
#include "cli/StopSignals.h"
#include "cli/TerminalScheduler.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/cpu/SysInfo.h"
#include "core/diagnostic/MachineDiagnostic.h"
#include "core/diagnostic/RunId.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/ShortestRun.h"
#include "core/log/EventLog.h"
#include "core/report/DiagnosticReport.h"
#include "core/settings/AppSettings.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace stovix::cli {
namespace {

constexpr const char* kPrefix = "stovix-cli diagnose";
// Bounds the testing time in whichever unit it is given: 10000 hours, 600000 minutes or 36000000
// seconds.
constexpr double kMaxHours = 10'000.0;

// Without a terminal (a log file, a pipe) the progress line comes once a minute, not every tick.
constexpr int kTicksPerLoggedLine = 30;

// Hours as a decimal number, e.g. "1.5".
std::optional<double> Hours(const Args& args, const std::string& name, double perHour)
{
    const std::optional<std::string> text = args.Value(name);
    if (!text)
        return std::nullopt;
    double value = -1.0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // perHour says how many of the option's units make an hour: 90 minutes with 60 per hour give
    // 1.5.
    const double hours = value / perHour;
    // The comparison with the end of the text refuses trailing characters, as in "1.5h". Writing
    // !(hours >= 0.0) also refuses NaN, which from_chars can parse and which a plain hours < 0.0
    // would let through.
    if (error != std::errc() || end != text->data() + text->size() || !(hours >= 0.0) || hours > kMaxHours)
        throw UsageError{"--" + name + " takes a number from 0 to " +
                         std::to_string(static_cast<long>(kMaxHours * perHour))};
    return hours;
}

// The testing time the options give, in hours, and whether it was written as a --duration: only a
// duration is checked against the modules' passes (--hours 0 and --minutes 0 end at the first tick,
// a quick check that the modules start).
struct TestingTime {
    // Empty when no time option was given, and the settings' own choice then applies. It is set
    // whenever duration is, which CheckDuration() relies on when it reads the value unchecked.
    std::optional<double> hours;
    std::optional<std::string> duration;
};

TestingTime TestingTimeOf(const Args& args)
{
    std::vector<std::string> given;
    for (const char* name : {"duration", "hours", "minutes"})
        if (args.Has(name))
            given.emplace_back(name);
    // The names were collected in the order of the list above, not of the command line, so with
    // all three given the message names --duration and --hours.
    if (given.size() > 1)
        throw UsageError{"--" + given[0] + " and --" + given[1] + " exclude each other"};
    // The limit is passed in seconds and the result turned into hours: 5400 seconds become 1.5.
    // The text as typed is kept beside it for the message in CheckDuration().
    if (const std::optional<std::string> duration = args.Value("duration"))
        return {ParseDuration(*duration, "duration", kMaxHours * 3600.0) / 3600.0, duration};
    // At most one of the two can be present by now, so --minutes is looked at only when --hours is
    // absent. With neither, the result is empty.
    std::optional<double> hours = Hours(args, "hours", 1.0);
    return {hours ? hours : Hours(args, "minutes", 60.0), std::nullopt};
}

// The run's id: --run-id, or a fresh one.
std::string RunIdOf(const Args& args)
{
    const std::optional<std::string> given = args.Value("run-id");
    if (!given)
        return NewRunId();
    const std::optional<std::string> id = RunIdFrom(*given);
    if (!id)
        throw UsageError{"--run-id takes a UUID (such as 0f8fad5b-d9cb-469f-a165-70867728950e), not '" + *given + "'"};
    // The run carries the form RunIdFrom() returned, not the text as it was typed.
    return *id;
}

// A duration in which the enabled modules cannot finish a pass is refused before the run.
void CheckDuration(const TestingTime& time, const AppSettings& settings)
{
    if (!time.duration)
        return;
    const ShortestRun shortest = ShortestSensibleRun(settings, TheProcessorInfo().availableProcessors);
    // With no slowest module there is nothing to compare with, so any duration is accepted. A
    // duration exactly equal to the shortest one is accepted too.
    if (!shortest.slowest || *time.hours * 3600.0 >= shortest.seconds)
        return;
    throw UsageError{"--duration " + *time.duration + " is shorter than one pass of " + shortest.slowest->name + " (" +
                     std::to_string(shortest.modules) + " modules on " +
                     std::to_string(TheProcessorInfo().availableProcessors) +
                     " processors); the shortest sensible duration is " + DurationText(shortest.seconds)};
}

// When the run ends: the time of day, with the date when that is not today.
std::string FinishText(const OleDateTime& finish)
{
    // The days are compared as text, so the time is left out of the comparison. A one-hour run
    // begun at 23:30 ends on another day and therefore shows the date before 00:30:00.
    const bool today = finish.Format("%Y-%m-%d") == OleDateTime::Now().Format("%Y-%m-%d");
    return finish.Format(today ? "%H:%M:%S" : "%Y-%m-%d %H:%M:%S");
}

std::vector<const ModuleSlot*> EnabledModules(const AppSettings& settings)
{
    std::vector<const ModuleSlot*> modules;
    // A slot number indexes both settings.Modules and kModuleSlots, so the two must keep the same
    // order. The result follows the order of kTestedSlots, and so do the names in the progress
    // line and the start message.
    for (int slot : kTestedSlots)
        if (settings.Modules[slot].Enabled != 0)
            modules.push_back(&kModuleSlots[slot]);
    return modules;
}

// The progress line from the longest form to the shortest: the terminal shows the first that fits.
std::vector<std::string> ProgressForms(const ConsoleRunView& view, const RunState& state,
                                       const std::vector<const ModuleSlot*>& modules)
{
    // Take modules A (short a) with 3 passes and B (short b) with 5, performance 98.5 and no
    // clock. The forms are "elapsed 00:02:00 | passes: A 3, B 5 | performance 98.5 %", "00:02:00 |
    // a 3 b 5 | 98.5 %" and "00:02:00 | passes 8 | 98.5 %".
    std::string full = "elapsed " + view.ElapsedText() + " | passes:";
    std::string brief = view.ElapsedText() + " |";
    int total = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const int passes = state.PassesDone[static_cast<std::size_t>(modules[i]->slot)];
        total += passes;
        full += (i == 0 ? " " : ", ") + std::string(modules[i]->name) + " " + std::to_string(passes);
        brief += " " + std::string(modules[i]->shortName) + " " + std::to_string(passes);
    }
    if (modules.empty()) {
        full += " none";
        brief += " none";
    }
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f %%", state.Performance);
    full += std::string(" | performance ") + figures;
    brief += std::string(" | ") + figures;
    // Has to be built before the buffer is written over with the clock below. The shortest form
    // leaves the clock out to save room.
    std::string shortest = view.ElapsedText() + " | passes " + std::to_string(total) + " | " + figures;
    if (state.Throttle.HasClock()) {
        std::snprintf(figures, sizeof figures, "%.0f MHz", state.Throttle.EndMhz());
        full += std::string(" | clock ") + figures;
        brief += std::string(" | ") + figures;
    }
    return {full, brief, shortest};
}

void HardwareCountsJson(JsonWriter& json, const char* key, const HardwareCounts& counts)
{
    json.Key(key)
        .BeginObject()
        .Key("corrected")
        .Int(static_cast<std::int64_t>(counts.corrected))
        .Key("uncorrected")
        .Int(static_cast<std::int64_t>(counts.uncorrected))
        .Key("throttling")
        .Int(static_cast<std::int64_t>(counts.throttling))
        .EndObject();
}

// What the kernel reported about the hardware: per source its counts at the start and at the end
// and what the run added (a reset counts from 0 again), the counters that changed, and the kernel
// lines verbatim. Null when the run did not watch them.
void HardwareErrorsJson(JsonWriter& json, const DiagnosticReport& report)
{
    json.Key("hardware_errors");
    const HardwareFindings& found = report.hardware;
    if (!found.watched) {
        json.Null();
        return;
    }
    json.BeginObject()
        .Key("failed")
        .Bool(found.Fails())
        .Key("keeps_from_certificate")
        .Bool(found.KeepsFromCertificate())
        .Key("summary")
        .String(report.hardwareErrors)
        .Key("sources")
        .BeginObject();
    for (const HardwareSourceFindings& source : found.sources) {
        json.Key(HardwareSourceName(source.source)).BeginObject().Key("available").Bool(source.available);
        // Each early way out of this loop has to close the source's object itself, since the
        // `continue` skips the closing calls at the bottom.
        if (!source.available) {
            json.Key("not_available").String(source.unavailable).EndObject();
            continue;
        }
        if (source.source == HardwareSource::KernelLog) {  // lines, not counters
            // Dropped lines are counted too, so this figure can exceed the length of the
            // kernel_lines array: 200 kept and 5 dropped give 205.
            json.Key("lines").Int(static_cast<std::int64_t>(found.kernelLines.size() + found.kernelLinesDropped));
            json.EndObject();
            continue;
        }
        HardwareCountsJson(json, "before", source.before);
        HardwareCountsJson(json, "after", source.after);
        HardwareCountsJson(json, "during_run", source.added);
        // The array is opened before the loop, so a source without changes has an empty one rather
        // than a missing key.
        json.Key("resets").Int(source.resets).Key("changed").BeginArray();
        for (const HardwareCounterChange& change : source.changes)
            json.BeginObject()
                .Key("counter")
                .String(change.name)
                .Key("kind")
                .String(HardwareErrorKindName(change.kind))
                .Key("before")
                .Int(static_cast<std::int64_t>(change.before))
                .Key("after")
                .Int(static_cast<std::int64_t>(change.after))
                .Key("during_run")
                .Int(static_cast<std::int64_t>(change.added))
                .Key("resets")
                .Int(change.resets)
                .EndObject();
        json.EndArray().EndObject();
    }
    json.EndObject().Key("kernel_lines").BeginArray();
    for (const std::string& line : found.kernelLines)
        json.String(line);
    json.EndArray().Key("kernel_lines_dropped").Int(static_cast<std::int64_t>(found.kernelLinesDropped)).EndObject();
}

void PrintJson(const DiagnosticReport& report)
{
    JsonWriter json;
    json.BeginObject()
        .Key("run_id")
        .String(report.runId)
        .Key("cpu")
        .String(report.cpu)
        .Key("speed")
        .String(report.speed)
        .Key("speed_mhz")
        .Number(report.speedMhz)
        .Key("memory")
        .String(report.memory)
        .Key("total_memory_bytes")
        .Int(static_cast<std::int64_t>(SysInfo().TotalPhysicalBytes()))
        .Key("started_at")
        .String(report.startedAt)
        .Key("started_at_iso")
        .String(report.startedAtIso)
        .Key("ran_for")
        .String(report.ranFor)
        .Key("planned_seconds")
        .Number(report.outcome.plannedSeconds)
        .Key("ran_seconds")
        .Number(report.outcome.ranSeconds)
        .Key("cpu_performance")
        .String(report.performance)
        .Key("cpu_performance_percent")
        .Number(report.performancePercent)
        .Key("invariant_tsc")
        .Bool(report.invariantTsc)
        .Key("modules")
        .BeginObject();
    // Goes over the whole slot table and not just the enabled modules, so the set of keys does not
    // depend on the settings. The keys here are the modules' names, while module_results below
    // uses their ids.
    for (const ModuleSlot& slot : kModuleSlots)
        json.Key(slot.name).String(report.Verdict(slot));
    json.EndObject().Key("module_results").BeginObject();
    for (const ModuleSlot& slot : kModuleSlots) {
        // The slot's number, not its position in this loop, selects its status and pass count in
        // the outcome.
        const auto i = static_cast<std::size_t>(slot.slot);
        json.Key(slot.id)
            .BeginObject()
            .Key("verdict")
            .String(report.Verdict(slot))
            .Key("status")
            .String(ModuleStatusName(report.outcome.statuses[i]))
            .Key("passes")
            .Int(report.outcome.passes[i])
            .EndObject();
    }
    json.EndObject().Key("effective_clock");
    // Without a clock the key is still written, with null, so a reader can tell "not measured"
    // from a figure of 0.
    if (report.HasClock()) {
        json.BeginObject()
            .Key("start")
            .String(report.clockAtStart)
            .Key("minimum")
            .String(report.clockMinimum)
            .Key("end")
            .String(report.clockAtEnd)
            .Key("source")
            .String(report.clockSource)
            .Key("start_mhz")
            .Number(report.clockStartMhz)
            .Key("minimum_mhz")
            .Number(report.clockMinimumMhz)
            .Key("end_mhz")
            .Number(report.clockEndMhz)
            .EndObject();
    } else {
        json.Null();
    }
    json.Key("highest_temperature");
    if (report.highestTemperature.empty())
        json.Null();
    else
        json.String(report.highestTemperature);
    json.Key("highest_temperature_celsius");
    if (report.highestCelsius)
        json.Number(*report.highestCelsius);
    else
        json.Null();
    HardwareErrorsJson(json, report);
    json.Key("completed").Bool(report.outcome.reachedEnd).Key("passed").Bool(report.outcome.Passed()).EndObject();
    std::printf("%s\n", json.Text().c_str());
}

}  // namespace

int RunDiagnose(const std::vector<std::string>& words)
{
    std::set<std::string> valued = {"duration", "hours", "minutes", "mode", "run-id", "csv", "chart"};
    // The outputs bring options of their own that take a value, so their names have to join the
    // set before Args goes through the words.
    valued.merge(RunOutputs::Options());
    const Args args(words, {"json"}, valued);
    if (!args.Positional().empty())
        throw UsageError{"unexpected argument '" + args.Positional().front() + "'"};
    const TestingTime time = TestingTimeOf(args);
    const std::string runId = RunIdOf(args);
    const std::optional<std::string> modeName = args.Value("mode");
    const std::optional<DiagnosticMode> mode = modeName ? DiagnosticModeNamed(*modeName) : std::nullopt;
    // An empty mode has two meanings that only modeName tells apart: without --mode the settings
    // keep the mode they have, while a name that is not known is refused.
    if (modeName && !mode)
        throw UsageError{"unknown mode '" + *modeName + "' (modes: smart, burn-in, custom)"};
    RunOutputs outputs(args, kPrefix);
    const std::optional<std::string> csvPath = args.OutputFile("csv");
    const std::optional<std::string> chartPath = args.OutputFile("chart");

    const LogBanners banners;
    LoadSettingsForThisMachine(kPrefix);
    // A copy, so the mode and testing time chosen for this run do not change the shared settings.
    AppSettings settings = TheAppSettings();
    if (mode)
        settings.SelectMode(*mode, TheProcessorInfo());
    else
        settings.ApplyModePreset(TheProcessorInfo());
    // TestingTime is kept in days, so --hours 36 is stored as 1.5. It is set after the mode has
    // been applied, so the mode cannot overwrite a time given on the command line.
    settings.TestingTime = time.hours ? *time.hours / 24.0 : settings.ChosenTestingHours() / 24.0;
    // Needs the mode applied, because the enabled modules decide how long the shortest run is. It
    // also has to come before files.Open(), so that a refused duration ends the command without
    // opening them.
    CheckDuration(time, settings);
    const std::vector<const ModuleSlot*> modules = EnabledModules(settings);
    RunFiles files(csvPath, chartPath);
    if (!files.Open())
        return kExitFailed;

    RunState& state = TheRunState();
    state.RunId = runId;  // the first metrics file, written before the run starts, carries it too
    ConsoleRunView view(kPrefix);
    TerminalScheduler scheduler;
    const HardwareRoots hardware = InjectedHardwareRoots();
    // The diagnostic is given pointers to the locals above and callbacks that capture them by
    // reference. They are declared before it and so are destroyed after it; keep that order. The
    // one view serves twice, for messages and for the module threads' bar steps.
    MachineDiagnostic diagnostic(
        {.settings = &settings,
         .state = &state,
         .log = &EventLog::Instance(),
         .view = &view,
         .progress = &view,
         .scheduler = &scheduler,
         .onSample = [&](const RunSample& sample) { files.Sample(sample, state.StartTime, state.RunId); },
         .seconds = InjectedRunClock(),
         .runId = [&runId] { return runId; },
         .hardwareRoot = hardware.start,
         .hardwareLaterRoot = hardware.later});
    DiagnosticController& controller = diagnostic.Controller();
    controller.SetModuleFaults(InjectedFaults());
    // Set before the run starts, so that the first tick can already show a line.
    view.SetProgressSource([&] { return ProgressForms(view, state, modules); }, kTicksPerLoggedLine);
    if (!outputs.Prepare(settings, state))
        return kExitFailed;

    // The signal callback does no more than set this flag. The message and the stop itself are
    // left to the loop's callback, which sees the flag on its next round.
    std::atomic<bool> stopSignalled{false};
    bool stopTaken = false;
    bool started = false;
    int ticksShown = 0;
    {
        // The object is handed the address of stopSignalled, which is declared outside this block
        // so that it outlives it.
        const StopSignals signals([](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); },
                                  &stopSignalled);
        // Starts the run; the same call in the loop's callback below asks it to stop. Because one
        // call serves both, stopTaken lets the stopping one through only once, however many
        // signals arrive.
        controller.OnRunStop();
        // The tick that ends the run still takes its sample after the stop, as the window's does.
        scheduler.RunUntil([&] { return !state.Running && !controller.Sampling(); },
                           [&] {
                               if (stopSignalled.load() && !stopTaken) {
                                   stopTaken = true;
                                   view.Say(std::string(kPrefix) + ": stopping at the user's request");
                                   controller.OnRunStop();
                               }
                               // A ticking scheduler is taken as the sign that the run is under
                               // way. Waiting for it keeps the message from being shown for a run
                               // that did not start, and `started` keeps it from being repeated.
                               if (!started && scheduler.Ticking()) {
                                   started = true;
                                   std::string names;
                                   for (const ModuleSlot* module : modules)
                                       names += (names.empty() ? "" : ", ") + std::string(module->name);
                                   view.Say("Diagnostic running until " + FinishText(state.FinishTime) + ": " +
                                            (names.empty() ? std::string("no modules enabled") : names));
                               }
                               // The callback may come round several times between two ticks.
                               // Comparing the counts writes the metrics only after a new tick,
                               // and once even if more than one has passed.
                               if (view.Ticks() != ticksShown) {
                                   ticksShown = view.Ticks();
                                   outputs.WriteMetrics(settings, state);
                               }
                           });
        // The module threads finish the pass under way and log their end; the log's end banner
        // comes after them.
        controller.Shutdown();
        // From here on no module thread is running, so the report and the files below read a state
        // that those threads no longer change.
        controller.JoinThreads();
    }

    // A progress line may still be open on the terminal, and without this the report or the next
    // message would begin in the middle of it.
    view.EndLine();
    // A user's stop can arrive before the scheduler was seen ticking, which also leaves `started`
    // false. Testing stopTaken keeps that case from being reported as a failed start; it goes on
    // to a normal report.
    if (!started && !stopTaken) {
        view.Say(std::string(kPrefix) + ": the module threads could not be started");
        return kExitFailed;
    }
    const DiagnosticReport report = DiagnosticReport::Collect(settings, state, TheProcessorInfo());
    // A failure here is only remembered, so the report is still printed and the other outputs are
    // still finished.
    const bool written = files.Finish(state.Series, state.StartTime, state.RunId);
    // A module or hardware error has been shown as its message; any other run that is not a pass
    // says why.
    const RunVerdict verdict = report.outcome.Verdict();
    // The reason goes to standard error, which keeps it out of the report that standard output
    // carries.
    if (verdict != RunVerdict::ModuleFailed && verdict != RunVerdict::HardwareFailed && !report.outcome.Passed())
        std::fprintf(stderr, "%s: %s\n", kPrefix, report.outcome.NotPassedText().c_str());
    if (args.Has("json"))
        PrintJson(report);
    else
        std::printf("%s", report.ToReport(FormatPrintDate(OleDateTime::Now())).ToText().c_str());
    // Called whether or not the files were written. A failure with them then overrides the status
    // returned here, even a successful one.
    const int status = outputs.Finish(report.outcome, settings, state, view);
    return written ? status : kExitFailed;
}

}  // namespace stovix::cli
