/*
 * Turns the state of a run into a snapshot and the snapshot into metrics text for a monitoring
 * system. CollectRunMetrics copies figures from the run's outcome and state, PrometheusText
 * formats them through Exposition, and WriteMetricsFile stamps the time and writes the file.
 * Figures that were not measured travel as empty optionals or unavailable sources, and their
 * samples are then left out rather than written as zero.
 */
#include "core/diagnostic/RunMetrics.h"

#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "core/settings/Version.h"
#include "platform/File.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

namespace stovix {
namespace {

// Formats a value with the shortest digits that read back as the same double, without an exponent
// and whatever the locale: 0.85 gives 0.85 and 3.6e9 gives 3600000000. NaN and the infinities are
// spelled out first, since to_chars would write them differently.
std::string Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char buffer[400];  // the longest fixed form of a double
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// A label value with backslash, double quote and line feed escaped.
std::string LabelValue(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        // A line feed would end the sample line, so it becomes a backslash and the letter n.
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

// Builds the text one family at a time. Family() writes the heading and remembers the name, and
// each Sample() after it is written under that name, so all samples of a family must come before
// the next Family().
class Exposition {
public:
    void Family(const char* name, const char* type, const char* help)
    {
        m_name = name;
        m_text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    // The labels go in as they are given, so the caller must have quoted and escaped them; with
    // none, the braces are left out too.
    void Sample(const std::string& labels, double value)
    {
        m_text += m_name;
        if (!labels.empty())
            m_text += "{" + labels + "}";
        m_text += " " + Number(value) + "\n";
    }
    void Gauge(const char* name, const char* help, double value)
    {
        Family(name, "gauge", help);
        Sample({}, value);
    }
    void Counter(const char* name, const char* help, double value)
    {
        Family(name, "counter", help);
        Sample({}, value);
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_name;
    std::string m_text;
};

// The source name is not passed through LabelValue, so it must hold no quote, backslash or line
// feed.
std::string SourceLabel(HardwareSource source)
{
    return "source=\"" + std::string(HardwareSourceName(source)) + "\"";
}

// The hardware errors the kernel reported, when the run watched them: which sources exist here,
// and per source what the run added and how often a counter was reset. Each source's counts go
// to the family of what it counts: errors, throttling events, poisoned memory or log lines.
void HardwareFamilies(Exposition& out, const RunMetrics& metrics)
{
    const HardwareFindings& found = metrics.hardware;
    if (!found.watched)
        return;
    // Gives the findings of a source, or null when this machine does not publish it. The pointer
    // leads into metrics.hardware and is valid as long as that is.
    auto counted = [&found](HardwareSource source) {
        const HardwareSourceFindings& findings = found.Of(source);
        return findings.available ? &findings : nullptr;
    };
    out.Gauge("stovix_run_hardware_failed", "1 once the kernel reported an uncorrected hardware error during the run.",
              metrics.hardwareFailed ? 1 : 0);
    out.Family("stovix_hardware_source_available", "gauge",
               "1 for each source of hardware errors this machine publishes, 0 for those it does not.");
    // Unavailable sources get a 0 here, so a reader can tell a source that is missing from one
    // that found nothing.
    for (const HardwareSourceFindings& source : found.sources)
        out.Sample(SourceLabel(source.source), source.available ? 1 : 0);

    out.Family("stovix_hardware_errors_total", "counter",
               "Corrected and uncorrected hardware errors the kernel counted during the run, by source and kind; "
               "a counter that was reset counts from 0 again.");
    // Only these three sources share the errors family; the others count things that could not be
    // added to errors and have families of their own below.
    for (const HardwareSource source :
         {HardwareSource::MachineCheck, HardwareSource::MemoryController, HardwareSource::PciBus})
        if (const HardwareSourceFindings* findings = counted(source)) {
            out.Sample(SourceLabel(source) + ",kind=\"corrected\"", static_cast<double>(findings->added.corrected));
            out.Sample(SourceLabel(source) + ",kind=\"uncorrected\"", static_cast<double>(findings->added.uncorrected));
        }
    if (const HardwareSourceFindings* findings = counted(HardwareSource::ThermalThrottle)) {
        out.Family("stovix_hardware_throttling_events_total", "counter",
                   "Throttling events the kernel counted for the processors during the run.");
        out.Sample(SourceLabel(findings->source), static_cast<double>(findings->added.throttling));
    }
    if (const HardwareSourceFindings* findings = counted(HardwareSource::PoisonedMemory)) {
        out.Family("stovix_hardware_poisoned_memory_bytes_total", "counter",
                   "Memory the kernel marked as poisoned (hardware corrupted) during the run.");
        // The count is in units of 1,024 bytes here, while the family promises bytes: 4 becomes
        // 4096.
        out.Sample(SourceLabel(findings->source), static_cast<double>(findings->added.uncorrected) * 1024.0);
    }
    if (counted(HardwareSource::KernelLog)) {
        out.Family("stovix_hardware_log_lines_total", "counter",
                   "Log lines the kernel marked as hardware errors during the run.");
        // Lines that were dropped still count: 20 kept and 5 dropped give 25.
        out.Sample(SourceLabel(HardwareSource::KernelLog),
                   static_cast<double>(found.kernelLines.size() + found.kernelLinesDropped));
    }
    out.Family("stovix_hardware_counter_resets_total", "counter",
               "Times a hardware error counter went backwards (was reset) during the run.");
    // The kernel log is passed over, because its figure is a number of lines and not a counter
    // reading that could go backwards.
    for (const HardwareSourceFindings& source : found.sources)
        if (source.available && source.source != HardwareSource::KernelLog)
            out.Sample(SourceLabel(source.source), source.resets);
}

}  // namespace

// Takes the verdict figures from one RunOutcome, so that running, passed, failed and the module
// statuses agree with each other within a snapshot. The time of writing is not set here;
// WriteMetricsFile does that.
RunMetrics CollectRunMetrics(const AppSettings& settings, const RunState& state, std::string processor)
{
    const RunOutcome outcome = RunOutcome::Of(settings, state);
    RunMetrics metrics;
    metrics.runId = state.RunId;
    metrics.version = version::kNumber;
    metrics.mode = DiagnosticModeName(settings.Mode());
    metrics.processor = std::move(processor);
    // For a name of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole name
    // is erased.
    metrics.processor.erase(metrics.processor.find_last_not_of(' ') + 1);  // names are padded with blanks
    // Only whole seconds that have gone by are shown: 59.9 gives 59.
    metrics.elapsedSeconds = std::floor(outcome.ranSeconds);
    // TestingTime is in days, so 0.25 gives 21600; rounding removes the small error of a fraction
    // such as a third of a day.
    metrics.plannedSeconds = std::round(settings.TestingTime * 86'400.0);  // known before the run starts
    metrics.running = outcome.running;
    metrics.completed = outcome.reachedEnd;
    metrics.passed = outcome.Passed();
    metrics.failed = outcome.moduleFailed;
    metrics.hardwareFailed = outcome.HardwareFailed();
    metrics.hardware = state.Hardware;
    // Results are placed by the slot's own number, which the readers below use as well, so the
    // order of the table does not matter.
    for (const ModuleSlot& slot : kModuleSlots) {
        RunMetrics::Module& module = metrics.modules[static_cast<std::size_t>(slot.slot)];
        module.passes = outcome.passes[static_cast<std::size_t>(slot.slot)];
        module.status = outcome.Status(slot);
    }
    metrics.performancePercent = state.Performance;
    // Without a clock these four stay empty and their families are left out; a zero would read as
    // a measured value.
    if (state.Throttle.HasClock()) {
        metrics.clockMhz = state.Throttle.EndMhz();
        metrics.clockStartMhz = state.Throttle.StartMhz();
        metrics.clockMinimumMhz = state.Throttle.MinimumMhz();
        metrics.throttlingEpisodes = state.Throttle.Episodes();
    }
    metrics.highestCelsius = state.Throttle.MaximumCelsius();
    return metrics;
}

std::string PrometheusText(const RunMetrics& metrics)
{
    Exposition out;
    out.Family("stovix_run_info", "gauge",
               "The diagnostic run: its id, the program's version, its mode and the processor it tests.");
    // The value is a constant 1, as the information is in the labels. They are escaped because a
    // processor name could hold a quote or a backslash.
    out.Sample("run_id=\"" + LabelValue(metrics.runId) + "\",version=\"" + LabelValue(metrics.version) + "\",mode=\"" +
                   LabelValue(metrics.mode) + "\",processor=\"" + LabelValue(metrics.processor) + "\"",
               1);
    out.Gauge("stovix_run_elapsed_seconds", "Time the diagnostic run has run.", metrics.elapsedSeconds);
    out.Gauge("stovix_run_planned_seconds", "Testing time the diagnostic run was started for.", metrics.plannedSeconds);
    out.Gauge("stovix_run_last_update_timestamp_seconds",
              "Wall time this file was written, in seconds since 1970; rewritten at every tick while the run goes.",
              metrics.updatedSeconds);
    out.Gauge("stovix_run_running", "1 while the diagnostic run is going.", metrics.running ? 1 : 0);
    out.Gauge("stovix_run_completed", "1 once the run reached its planned end, whatever its modules found.",
              metrics.completed ? 1 : 0);
    out.Gauge("stovix_run_passed",
              "1 once the run passed: it reached its planned end and every enabled module finished a whole "
              "pass without an error.",
              metrics.passed ? 1 : 0);
    out.Gauge("stovix_run_failed", "1 once a module reported an error or an exception.", metrics.failed ? 1 : 0);

    out.Family("stovix_module_passes_total", "counter", "Whole passes each test module has finished in this run.");
    // Slots without a test have no passes to count and are skipped here, though the status family
    // below includes them.
    for (const ModuleSlot& slot : kModuleSlots)
        if (slot.hasTest)
            out.Sample("module=\"" + std::string(slot.id) + "\"",
                       metrics.modules[static_cast<std::size_t>(slot.slot)].passes);
    out.Family("stovix_module_status", "gauge", "Where each module slot stands: 1 for its status, 0 for the others.");
    // A sample is written for every status, so when a module moves on, its former status drops to
    // 0 instead of keeping its last 1.
    for (const ModuleSlot& slot : kModuleSlots)
        for (const ModuleStatus status : kModuleStatuses)
            out.Sample("module=\"" + std::string(slot.id) + "\",status=\"" + ModuleStatusName(status) + "\"",
                       metrics.modules[static_cast<std::size_t>(slot.slot)].status == status ? 1 : 0);

    // The snapshot holds a percentage and the metric is a ratio: 85 becomes 0.85.
    out.Gauge("stovix_cpu_performance_ratio",
              "Smoothed CPU performance: the clock as a fraction of the clock at run start, 0 to 1.",
              metrics.performancePercent / 100.0);
    // Tested first so that the heading is not written without a sample; a reading that is missing
    // is skipped in the loop.
    if (metrics.clockMhz || metrics.clockStartMhz || metrics.clockMinimumMhz) {
        out.Family(
            "stovix_effective_clock_hertz", "gauge",
            "Effective processor clock: at the latest tick, at the start of the run, and the lowest of the run.");
        // Megahertz become hertz: 3,600 gives 3600000000.
        for (const auto& [reading, mhz] :
             {std::pair{"latest", metrics.clockMhz}, std::pair{"start", metrics.clockStartMhz},
              std::pair{"minimum", metrics.clockMinimumMhz}})
            if (mhz)
                out.Sample(std::string("reading=\"") + reading + "\"", *mhz * 1e6);
    }
    // This tests whether a count exists, not its value, so a measured run with no episodes still
    // reports 0.
    if (metrics.throttlingEpisodes)
        out.Counter("stovix_throttling_episodes_total",
                    "Throttling episodes of the run: the effective clock below 90% of its start value on two ticks "
                    "in a row.",
                    *metrics.throttlingEpisodes);
    if (metrics.highestCelsius) {
        out.Family("stovix_temperature_celsius", "gauge", "Processor temperature: the highest of the run.");
        out.Sample("reading=\"highest\"", *metrics.highestCelsius);
    }
    HardwareFamilies(out, metrics);
    return out.Text();
}

// The snapshot is taken by value, so the time stamp is set on this copy and the caller's snapshot
// stays unchanged.
int WriteMetricsFile(const std::filesystem::path& path, RunMetrics metrics)
{
    // The cast drops the fraction of a second.
    metrics.updatedSeconds = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    return WriteWholeFile(path, PrometheusText(metrics));
}

}  // namespace stovix
