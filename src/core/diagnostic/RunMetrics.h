#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/hardware/HardwareFindings.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace stovix {

struct AppSettings;
struct RunState;

// A snapshot of a diagnostic run for monitoring: taken at every tick and once at the end.
struct RunMetrics {
    struct Module {
        ModuleStatus status = ModuleStatus::NotAvailable;
        int passes = 0;
    };

    std::string runId;      // RunState::RunId
    std::string version;    // the program's version
    std::string mode;       // "smart", "burn-in" or "custom"
    std::string processor;  // the processor name
    double elapsedSeconds = 0.0;
    double plannedSeconds = 0.0;
    bool running = false;
    bool completed = false;       // reached its planned end (RunOutcome::reachedEnd)
    bool passed = false;          // the outcome is a pass
    bool failed = false;          // a module reported an error or an exception
    bool hardwareFailed = false;  // the kernel reported an uncorrected hardware error
    HardwareFindings hardware;    // what the kernel reported about the hardware during the run
    std::array<Module, kModuleSlotCount> modules{};
    double performancePercent = 0.0;
    std::optional<double> clockMhz;  // effective clock: latest, at the start, lowest
    std::optional<double> clockStartMhz;
    std::optional<double> clockMinimumMhz;
    std::optional<int> throttlingEpisodes;  // noted so far; none while the clock is not measured
    std::optional<double> highestCelsius;
    double updatedSeconds = 0.0;  // wall time of the snapshot's write, seconds since 1970
};

// Takes the snapshot from the run's outcome and state; the processor name without its trailing
// blanks.
RunMetrics CollectRunMetrics(const AppSettings& settings, const RunState& state, std::string processor);

// The snapshot in the Prometheus text exposition format (version 0.0.4), one family per figure,
// each with HELP and TYPE lines: counters end in _total, fractions are ratios from 0 to 1, base
// units (seconds, hertz, bytes), and the kinds of one figure are labels of one family. Figures
// that were not measured are left out.
std::string PrometheusText(const RunMetrics& metrics);

// Stamps the snapshot with the current wall time and writes its text whole (WriteWholeFile), so a
// reader never sees half a file. Returns 0, or the system's error number.
int WriteMetricsFile(const std::filesystem::path& path, RunMetrics metrics);

}  // namespace stovix
