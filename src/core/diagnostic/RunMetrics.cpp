#include "core/diagnostic/RunMetrics.h"

#include "core/certificate/Eligibility.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "platform/File.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace stovix {
namespace {

constexpr ModuleRunStatus kStatuses[] = {
    ModuleRunStatus::Running, ModuleRunStatus::Passed,   ModuleRunStatus::Failed,       ModuleRunStatus::Exception,
    ModuleRunStatus::NotRun,  ModuleRunStatus::Disabled, ModuleRunStatus::NotAvailable,
};

std::string Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char buffer[400];  // the longest fixed form of a double
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A label value with backslash, double quote and line feed escaped.
std::string LabelValue(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

class Exposition {
public:
    void Family(const char* name, const char* type, const char* help)
    {
        m_name = name;
        m_text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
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
    void Gauge(const char* name, const char* help, const std::optional<double>& value)
    {
        if (value)
            Gauge(name, help, *value);
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_name;
    std::string m_text;
};

std::optional<double> Hertz(const std::optional<double>& mhz)
{
    if (!mhz)
        return std::nullopt;
    return *mhz * 1e6;
}

}  // namespace

const char* ModuleRunStatusName(ModuleRunStatus status)
{
    switch (status) {
    case ModuleRunStatus::Running: return "running";
    case ModuleRunStatus::Passed: return "passed";
    case ModuleRunStatus::Failed: return "failed";
    case ModuleRunStatus::Exception: return "exception";
    case ModuleRunStatus::NotRun: return "not_run";
    case ModuleRunStatus::Disabled: return "disabled";
    case ModuleRunStatus::NotAvailable: return "not_available";
    }
    return "";
}

std::string ModuleSlotId(const ModuleSlot& slot)
{
    std::string id;
    bool gap = false;
    for (const char* p = slot.name; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            if (gap && !id.empty())
                id += '_';
            id += static_cast<char>(std::tolower(c));
            gap = false;
        } else {
            gap = true;
        }
    }
    return id;
}

RunMetrics CollectRunMetrics(const AppSettings& settings, const RunState& state, bool running, std::string processor)
{
    RunMetrics metrics;
    metrics.mode = settings.SmartMode ? "smart" : settings.BurnInMode ? "burn-in" : "custom";
    metrics.processor = std::move(processor);
    metrics.processor.erase(metrics.processor.find_last_not_of(' ') + 1);  // names are padded with blanks
    metrics.elapsedSeconds = static_cast<double>(std::max<std::int64_t>(ElapsedSeconds(state.Elapsed), 0));
    metrics.plannedSeconds = static_cast<double>(std::llround(settings.TestingTime * 86400.0));
    metrics.running = running;
    for (const ModuleSlot& slot : kModuleSlots) {
        RunMetrics::Module& module = metrics.modules[static_cast<std::size_t>(slot.slot)];
        module.passes = state.PassesDone[static_cast<std::size_t>(slot.slot)].load();
        if (!slot.hasTest)
            module.status = ModuleRunStatus::NotAvailable;
        else if (settings.Modules[slot.slot].Enabled == 0)
            module.status = ModuleRunStatus::Disabled;
        else if (state.ModuleException[static_cast<std::size_t>(slot.slot)].load())
            module.status = ModuleRunStatus::Exception;
        else if (state.ModuleError[static_cast<std::size_t>(slot.slot)].load())
            module.status = ModuleRunStatus::Failed;
        else if (running)
            module.status = ModuleRunStatus::Running;
        else
            module.status = module.passes > 0 ? ModuleRunStatus::Passed : ModuleRunStatus::NotRun;
        if (module.status == ModuleRunStatus::Failed || module.status == ModuleRunStatus::Exception)
            metrics.failed = true;
    }
    metrics.completed = !running && !metrics.failed && metrics.elapsedSeconds >= metrics.plannedSeconds &&
                        ElapsedSeconds(state.Elapsed) >= 0;
    metrics.performancePercent = state.Performance;
    if (state.Throttle.HasClock()) {
        metrics.clockMhz = state.Throttle.EndMhz();
        metrics.clockStartMhz = state.Throttle.StartMhz();
        metrics.clockMinimumMhz = state.Throttle.MinimumMhz();
    }
    metrics.highestCelsius = state.Throttle.MaximumCelsius();
    return metrics;
}

std::string PrometheusText(const RunMetrics& metrics)
{
    Exposition out;
    out.Family("stovix_run_info", "gauge", "The diagnostic run: its mode and the processor it tests.");
    out.Sample("mode=\"" + LabelValue(metrics.mode) + "\",processor=\"" + LabelValue(metrics.processor) + "\"", 1);
    out.Gauge("stovix_run_elapsed_seconds", "Time the diagnostic run has run.", metrics.elapsedSeconds);
    out.Gauge("stovix_run_planned_seconds", "Testing time the diagnostic run was started for.",
              metrics.plannedSeconds);
    out.Gauge("stovix_run_running", "1 while the diagnostic run is going.", metrics.running ? 1 : 0);
    out.Gauge("stovix_run_completed", "1 once the run reached its planned end with every module passed.",
              metrics.completed ? 1 : 0);
    out.Gauge("stovix_run_failed", "1 once a module reported an error or an exception.", metrics.failed ? 1 : 0);

    out.Family("stovix_module_passes", "gauge", "Passes each test module has started in this run.");
    for (const ModuleSlot& slot : kModuleSlots)
        if (slot.hasTest)
            out.Sample("module=\"" + ModuleSlotId(slot) + "\"",
                       metrics.modules[static_cast<std::size_t>(slot.slot)].passes);
    out.Family("stovix_module_status", "gauge", "Where each module slot stands: 1 for its status, 0 for the others.");
    for (const ModuleSlot& slot : kModuleSlots)
        for (const ModuleRunStatus status : kStatuses)
            out.Sample("module=\"" + ModuleSlotId(slot) + "\",status=\"" + ModuleRunStatusName(status) + "\"",
                       metrics.modules[static_cast<std::size_t>(slot.slot)].status == status ? 1 : 0);

    out.Gauge("stovix_cpu_performance_percent",
              "Smoothed CPU performance: the clock as a percentage of the clock at run start.",
              metrics.performancePercent);
    out.Gauge("stovix_effective_clock_hertz", "Effective processor clock at the latest tick.", Hertz(metrics.clockMhz));
    out.Gauge("stovix_effective_clock_start_hertz", "Effective processor clock at the start of the run.",
              Hertz(metrics.clockStartMhz));
    out.Gauge("stovix_effective_clock_minimum_hertz", "Lowest effective processor clock of the run.",
              Hertz(metrics.clockMinimumMhz));
    out.Gauge("stovix_temperature_highest_celsius", "Highest processor temperature of the run.",
              metrics.highestCelsius);
    return out.Text();
}

int WriteMetricsFile(const std::filesystem::path& path, const RunMetrics& metrics)
{
    const std::string text = PrometheusText(metrics);
    CFile file;
    if (!file.Open(path, CFile::OpenMode::WriteCreate) || !file.Write(text.data(), text.size()) || !file.Close())
        return file.Error() != 0 ? file.Error() : EIO;
    return 0;
}

}  // namespace stovix
