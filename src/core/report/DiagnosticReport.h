#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/ModuleStatus.h"
#include "core/report/Report.h"
#include "platform/OleDateTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace stovix {

struct AppSettings;
struct ModuleSettings;
struct ProcessorInfo;
struct RunState;

// What a run comes to, first rule that applies: a module reported an error or an exception; the
// run was stopped before its finish time; an enabled module finished no whole pass in it; passed.
enum class RunVerdict { ModuleFailed, Stopped, NoWholePass, Passed };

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

    // The same as figures and states, for scripts.
    double speedMhz = 0.0;
    double performancePercent = 0.0;
    std::string startedAtIso;  // IsoLocalTime of the start
    double plannedSeconds = 0.0;
    double ranSeconds = 0.0;   // from the start to the stop routine
    bool completed = false;    // the run reached its finish time: no error, no stop request
    std::array<ModuleStatus, kModuleSlotCount> statuses{};  // as the run ended: never Running
    std::array<int, kModuleSlotCount> passes{};  // whole passes done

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
    double clockStartMhz = 0.0;      // the same figures as numbers, when HasClock()
    double clockMinimumMhz = 0.0;
    double clockEndMhz = 0.0;
    std::string highestTemperature;  // "%.1f °C"
    std::optional<double> highestCelsius;

    RunVerdict Verdict() const;
    // Whether the run may be called a pass: it reached its finish time and every enabled module
    // finished at least one whole pass without an error.
    bool Passed() const { return Verdict() == RunVerdict::Passed; }
    // Whether a module reported an error or an exception.
    bool AnyModuleFailed() const;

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
