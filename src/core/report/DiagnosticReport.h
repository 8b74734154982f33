#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/hardware/HardwareFindings.h"
#include "core/report/Report.h"
#include "platform/OleDateTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace stovix {

struct AppSettings;
struct ProcessorInfo;
struct RunState;

// The results of the last diagnostic run, taken once from the settings, the run state and the
// processor record: the run's outcome and the texts that show it. The results dialog shows these
// texts, its printed report prints the same, and the command line prints them as text or JSON.
struct DiagnosticReport {
    RunOutcome outcome;

    std::string cpu;              // processor name
    std::string speed;            // clock, "%.2f MHz"
    std::string memory;           // total memory text
    std::string operatingSystem;  // printed only; the dialog has no row for it
    std::string startedAt;        // start time of day, "%H:%M:%S"
    std::string ranFor;           // the elapsed span, hours counting on past 24
    std::string performance;      // smoothed performance, "%.1f %"

    // The same as figures, for scripts.
    double speedMhz = 0.0;
    double performancePercent = 0.0;
    std::string startedAtIso;  // IsoLocalTime of the start
    std::string runId;         // RunState::RunId

    // What the run saw beside the time-stamp figure; each empty where nothing was measured.
    static constexpr const char* kInvariantTsc = "invariant TSC";
    static constexpr const char* kInvariantTscExplained =
        "The time-stamp counter is invariant: CPU Performance stays near 100 % while the processor "
        "throttles. The effective clock shows throttling.";
    bool invariantTsc = false;
    std::string clockAtStart;  // effective clock, "%.0f MHz"
    std::string clockMinimum;
    std::string clockAtEnd;
    std::string clockSource;     // "cycle counter", "cpufreq", "dependent-chain timing"
    double clockStartMhz = 0.0;  // the same figures as numbers, when HasClock()
    double clockMinimumMhz = 0.0;
    double clockEndMhz = 0.0;
    std::string highestTemperature;  // "%.1f °C"
    std::optional<double> highestCelsius;

    // A module's verdict as every output shows it.
    const char* Verdict(const ModuleSlot& slot) const { return outcome.VerdictText(slot); }

    std::string chart;  // the whole run as an SVG document (RunChart); empty before the first tick

    // What the kernel reported about the hardware during the run, and its one line ("none seen",
    // "memory controller (EDAC) 2 corrected"); the line is empty when the run was not watched.
    HardwareFindings hardware;
    std::string hardwareErrors;
    static constexpr const char* kHardwareErrorsCaption = "Hardware errors: ";

    bool HasClock() const { return !clockAtStart.empty(); }

    static DiagnosticReport Collect(const AppSettings& settings, const RunState& state, const ProcessorInfo& cpu);

    // The one-page report: title, the summary and verdict fields between rules, the hardware errors
    // when they were watched, the effective clock and temperature when there are any, the chart of the run, and
    // `printedAt` (FormatPrintDate) as its last line.
    Report ToReport(const std::string& printedAt) const;
};

// The date line of a printed report: "%B %d, %Y at %I:%M:%S %p " (with the trailing blank).
std::string FormatPrintDate(const OleDateTime& when);

}  // namespace stovix
