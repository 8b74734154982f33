#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/report/Report.h"
#include "platform/OleDateTime.h"

#include <array>
#include <string>

namespace stovix {

struct AppSettings;
struct ModuleSettings;
struct ProcessorInfo;
struct RunState;

// The results of the last diagnostic run, taken once from the settings, the run state and the
// processor record: the results dialog shows these texts and its printed report prints the same.
struct DiagnosticReport {
    static constexpr const char* kNotAvailable = "Not Available in Lite Edition";
    static constexpr const char* kDisabled = "N/A";
    static constexpr const char* kException = "Exception error occured";
    static constexpr const char* kError = "Error occured in module";
    static constexpr const char* kPassed = "Passed";

    std::string cpu;              // processor name
    std::string speed;            // clock, "%.2f MHz"
    std::string memory;           // total memory text
    std::string operatingSystem;  // printed only; the dialog has no row for it
    std::string startedAt;        // start time of day, "%H:%M:%S"
    std::string ranFor;           // the elapsed span, hours counting on past 24
    std::string performance;      // smoothed performance, "%.1f %"
    std::array<std::string, kModuleSlotCount> verdicts;  // by slot

    // What the run saw beside the time-stamp figure; each empty where nothing was measured.
    static constexpr const char* kInvariantTsc = "invariant TSC";
    static constexpr const char* kInvariantTscExplained =
        "The time-stamp counter is invariant: CPU Performance stays near 100 % while the processor "
        "throttles. The effective clock shows throttling.";
    bool invariantTsc = false;
    std::string clockAtStart;        // effective clock, "%.0f MHz"
    std::string clockMinimum;
    std::string clockAtEnd;
    std::string clockSource;         // "cycle counter", "cpufreq", "dependent-chain timing"
    std::string highestTemperature;  // "%.1f °C"

    std::string chart;  // the whole run as an SVG document (RunChart); empty before the first tick

    bool HasClock() const { return !clockAtStart.empty(); }
    bool HasThermalSection() const { return invariantTsc || HasClock() || !highestTemperature.empty(); }

    static DiagnosticReport Collect(const AppSettings& settings, const RunState& state, const ProcessorInfo& cpu);

    // The one-page report: title, the summary and verdict fields between rules, the effective clock
    // and temperature when there are any, the chart of the run, and `printedAt` (FormatPrintDate)
    // as its last line.
    Report ToReport(const std::string& printedAt) const;
};

// The verdict of one slot, first rule that applies: no test in this edition; disabled; an
// exception; an error; passed.
std::string ModuleVerdict(const ModuleSlot& slot, const ModuleSettings& settings, bool error, bool exception);

// The date line of a printed report: "%B %d, %Y at %I:%M:%S %p " (with the trailing blank).
std::string FormatPrintDate(const OleDateTime& when);

}  // namespace stovix
