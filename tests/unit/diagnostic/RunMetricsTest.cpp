/*
 * Checks how a run's settings and state become figures and how these are written in the Prometheus
 * text format. CollectRunMetrics builds a RunMetrics from AppSettings, a RunState and a processor
 * name, PrometheusText renders it, and WriteMetricsFile puts that text on disk with the time of
 * the write. The collecting tests set the state by hand and the text tests fill RunMetrics
 * directly, so a failure points to one of the two stages. HasLine looks for single lines, while
 * ExpectWellFormed checks the structure of a whole text.
 */
#include "core/diagnostic/RunMetrics.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "support/TempDir.h"

#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <sstream>

namespace stovix {
namespace {

// The newline put in front lets the first line match too, and the one after the line rules out
// prefixes: "stovix_run_running 1" is not found in "stovix_run_running 12". A last line that lacks
// its newline is not found either.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Every line is a HELP or TYPE comment or a sample "name{labels} value"; every sample's family
// was declared before it, once; counters and only counters end in _total; no name carries a
// percentage.
void ExpectWellFormed(const std::string& text)
{
    const std::regex help("# HELP ([a-z_]+) .+");
    const std::regex type("# TYPE ([a-z_]+) (gauge|counter)");
    // Inside a label value a quote or backslash must be escaped, and the only escapes allowed are
    // \\, \" and \n. The value must be made of digits with an optional sign, fraction and
    // exponent, so NaN and +Inf do not match.
    const std::regex sample(
        R"(([a-z_]+)(\{[a-z_]+="([^"\\]|\\[\\"n])*"(,[a-z_]+="([^"\\]|\\[\\"n])*")*\})? -?[0-9]+(\.[0-9]+)?(e[+-]?[0-9]+)?)");
    std::istringstream lines(text);
    std::string line;
    // Name from the latest HELP line. The TYPE line and the samples that follow must carry it, so
    // a sample placed under another family fails.
    std::string family;
    std::vector<std::string> families;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, help)) {
            // Counted before the name is added, so a second HELP for the same family finds 1
            // instead of 0.
            EXPECT_EQ(std::count(families.begin(), families.end(), match[1].str()), 0) << line;
            families.push_back(match[1].str());
            family = match[1].str();
        } else if (std::regex_match(line, match, type)) {
            EXPECT_EQ(match[1].str(), family) << line;
            EXPECT_EQ(family.ends_with("_total"), match[2].str() == "counter") << line;
            EXPECT_EQ(family.find("percent"), std::string::npos) << line;
        } else {
            // Without a match there is no name to compare below. ASSERT returns from this helper
            // only, and the calling test goes on.
            ASSERT_TRUE(std::regex_match(line, match, sample)) << line;
            EXPECT_EQ(match[1].str(), family) << line;
        }
    }
    // getline drops the line ends, so a missing final newline would go unnoticed above. The text
    // must not be empty, since back() needs a character.
    EXPECT_EQ(text.back(), '\n');
}

TEST(RunMetricsTest, SlotIdsAreLowerCaseWordsJoinedByUnderscores)
{
    const char* const expected[kModuleSlotCount] = {
        "complex_matrix", "calculating_pi", "quick_sort",  "prime_test", "chipset", "l1_cache",
        "l2_cache",       "memory",         "peripherals", "mmx",        "sse",     "3dnow",
    };
    // Looked up by the slot number each entry carries, not by its position in kModuleSlots, so the
    // order of that table does not matter here.
    for (const ModuleSlot& slot : kModuleSlots)
        EXPECT_STREQ(slot.id, expected[slot.slot]) << slot.name;
}

TEST(RunMetricsTest, EachSlotGetsTheStatusOfTheFirstRuleThatHolds)
{
    struct Case {
        const char* name;
        int slot;
        bool enabled;
        bool error;
        bool exception;
        bool running;
        int passes;
        ModuleStatus status;
    };
    // Most rows also meet a later rule, which pins the precedence. Slot 4 is enabled and running
    // yet not available, slot 0 is disabled despite an error and 3 passes, an exception outranks
    // an error, and an error outranks passes. Only when none of these holds and the run has ended
    // does the pass count choose between Passed and NoWholePass.
    const Case cases[] = {
        {"no test", 4, true, false, false, true, 0, ModuleStatus::NotAvailable},
        {"disabled", 0, false, true, false, true, 3, ModuleStatus::Disabled},
        {"exception before error", 2, true, true, true, true, 3, ModuleStatus::Exception},
        {"error", 1, true, true, false, false, 3, ModuleStatus::Failed},
        {"going", 7, true, false, false, true, 0, ModuleStatus::Running},
        {"ended after passes", 9, true, false, false, false, 2, ModuleStatus::Passed},
        {"ended before a pass", 3, true, false, false, false, 0, ModuleStatus::NoWholePass},
    };
    for (const Case& c : cases) {
        // New settings and state for each case, because the failed flag covers the whole run and a
        // flag left from an earlier row would set it.
        AppSettings settings;
        settings.Modules[c.slot].Enabled = c.enabled ? 1 : 0;
        RunState state;
        state.Running = c.running;
        state.ModuleError[static_cast<std::size_t>(c.slot)] = c.error;
        state.ModuleException[static_cast<std::size_t>(c.slot)] = c.exception;
        state.PassesDone[static_cast<std::size_t>(c.slot)] = c.passes;
        const RunMetrics metrics = CollectRunMetrics(settings, state, "cpu");
        EXPECT_EQ(metrics.modules[static_cast<std::size_t>(c.slot)].status, c.status) << c.name;
        // A flag stays set: even on a slot disabled since, it stopped the run it was seen in.
        EXPECT_EQ(metrics.failed, c.error || c.exception) << c.name;
    }
}

TEST(RunMetricsTest, CompletedMeansThePlannedEndAndPassedNeedsAWholePassOfEveryModule)
{
    struct Case {
        const char* name;
        bool reachedFinish;
        bool running;
        bool error;
        int passes;
        bool completed;
        bool passed;
    };
    const Case cases[] = {
        {"reached its end after passes", true, false, false, 3, true, true},
        {"reached its end without a whole pass", true, false, false, 0, true, false},
        {"still going", false, true, false, 3, false, false},
        {"stopped early", false, false, false, 3, false, false},
        {"stopped by an error", false, false, true, 3, false, false},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        // TestingTime is a fraction of a day: 60.0 / 86400 is one minute and comes back as 60
        // planned seconds.
        settings.TestingTime = 60.0 / 86400;
        // Leaves slot 0 as the only enabled module, so its pass count alone decides whether the
        // run passed.
        for (ModuleSettings& module : settings.Modules)
            module.Enabled = 0;
        settings.Modules[0].Enabled = 1;
        RunState state;
        state.ReachedFinish = c.reachedFinish;
        state.Running = c.running;
        // The fraction is cut off, not rounded: 61.7 is expected as 61 elapsed seconds.
        state.RanSeconds = 61.7;
        state.ModuleError[0] = c.error;
        state.PassesDone[0] = c.passes;
        state.RunId = "0f8fad5b-d9cb-469f-a165-70867728950e";
        const RunMetrics metrics = CollectRunMetrics(settings, state, "  Some CPU 2000+   ");
        // Trailing spaces are removed from the processor name, while the two leading ones stay.
        EXPECT_EQ(metrics.processor, "  Some CPU 2000+") << c.name;
        EXPECT_EQ(metrics.runId, state.RunId) << c.name;
        EXPECT_EQ(metrics.version, version::kNumber) << c.name;
        EXPECT_EQ(metrics.completed, c.completed) << c.name;
        EXPECT_EQ(metrics.passed, c.passed) << c.name;
        // Failed is not the opposite of passed: a run stopped early, or ended without a whole
        // pass, is neither.
        EXPECT_EQ(metrics.failed, c.error) << c.name;
        EXPECT_EQ(metrics.plannedSeconds, 60) << c.name;
        EXPECT_EQ(metrics.elapsedSeconds, 61) << c.name;
    }
}

TEST(RunMetricsTest, TheExpositionHasEveryFamilyOnceWithEscapedLabelsAndBaseUnits)
{
    RunMetrics metrics;
    metrics.runId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    metrics.version = "3.3";
    metrics.mode = "smart";
    // Holds the three characters that need escaping in a label value: quote, backslash and
    // newline.
    metrics.processor = "Odd \"Quoted\" C:\\CPU\nSecond line";
    metrics.elapsedSeconds = 3725;
    metrics.plannedSeconds = 21600;
    metrics.running = true;
    // The index is the slot number, so 7 appears as module="memory" and 1 as
    // module="calculating_pi". The braces give the status and then the passes done.
    metrics.modules[7] = {ModuleStatus::Running, 12};
    metrics.modules[1] = {ModuleStatus::Failed, 3};
    metrics.failed = true;
    // Percent and megahertz go in, ratio and hertz come out: 99.25 becomes 0.9925, and 2900.5
    // becomes 2900500000, written without an exponent.
    metrics.performancePercent = 99.25;
    metrics.clockMhz = 2900.5;
    metrics.clockStartMhz = 3465;
    metrics.clockMinimumMhz = 2800;
    metrics.throttlingEpisodes = 2;
    metrics.highestCelsius = 71.5;
    metrics.updatedSeconds = 1767225600;
    const std::string text = PrometheusText(metrics);
    ExpectWellFormed(text);
    // Whole lines are compared, so label order and number format count as well as the values. The
    // memory module appears with both a 1 and a 0, because each status has its own sample and
    // those that do not apply are written as 0.
    for (const char* line : {
             R"(stovix_run_info{run_id="0f8fad5b-d9cb-469f-a165-70867728950e",version="3.3",)"
             R"(mode="smart",processor="Odd \"Quoted\" C:\\CPU\nSecond line"} 1)",
             "stovix_run_elapsed_seconds 3725",
             "stovix_run_planned_seconds 21600",
             "stovix_run_running 1",
             "stovix_run_completed 0",
             "stovix_run_passed 0",
             "stovix_run_failed 1",
             "# TYPE stovix_module_passes_total counter",
             R"(stovix_module_passes_total{module="memory"} 12)",
             R"(stovix_module_status{module="memory",status="running"} 1)",
             R"(stovix_module_status{module="memory",status="passed"} 0)",
             R"(stovix_module_status{module="calculating_pi",status="failed"} 1)",
             R"(stovix_module_status{module="sse",status="not_available"} 1)",
             "stovix_cpu_performance_ratio 0.9925",
             R"(stovix_effective_clock_hertz{reading="latest"} 2900500000)",
             R"(stovix_effective_clock_hertz{reading="start"} 3465000000)",
             R"(stovix_effective_clock_hertz{reading="minimum"} 2800000000)",
             "# TYPE stovix_throttling_episodes_total counter",
             "stovix_throttling_episodes_total 2",
             R"(stovix_temperature_celsius{reading="highest"} 71.5)",
             "stovix_run_last_update_timestamp_seconds 1767225600",
         })
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // Slots without a test have a status but no passes.
    EXPECT_EQ(text.find(R"(stovix_module_passes_total{module="sse"})"), std::string::npos);
    // Seven statuses for each of the twelve slots, exactly one of them set.
    const std::regex set(R"(\nstovix_module_status\{[^}]*\} 1)");
    // Each match stops at the 1 and leaves the following newline for the next match, so
    // neighbouring lines are both counted.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), set), std::sregex_iterator()), 12);
}

TEST(RunMetricsTest, FiguresNotMeasuredAreLeftOut)
{
    const std::string text = PrometheusText(RunMetrics{});
    ExpectWellFormed(text);
    // The search is for a bare substring, so HELP and TYPE lines of these families must be missing
    // too, and "hardware" covers every family with that word in its name.
    for (const char* name :
         {"stovix_effective_clock_hertz", "stovix_throttling_episodes_total", "stovix_temperature_celsius", "hardware"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    // The performance ratio is not among the optional figures: it is written as 0 when nothing was
    // set.
    EXPECT_TRUE(HasLine(text, "stovix_cpu_performance_ratio 0"));

    // The clock measured at the start only: the readings there are, no others.
    RunMetrics started;
    started.clockStartMhz = 3000;
    const std::string startedText = PrometheusText(started);
    ExpectWellFormed(startedText);
    EXPECT_TRUE(HasLine(startedText, R"(stovix_effective_clock_hertz{reading="start"} 3000000000)")) << startedText;
    EXPECT_EQ(startedText.find("reading=\"latest\""), std::string::npos) << startedText;

    // Values a division could leave are written as the format spells them.
    RunMetrics odd;
    odd.performancePercent = std::numeric_limits<double>::quiet_NaN();
    odd.highestCelsius = std::numeric_limits<double>::infinity();
    // Not passed to ExpectWellFormed, whose sample pattern accepts only numbers made of digits.
    const std::string oddText = PrometheusText(odd);
    EXPECT_TRUE(HasLine(oddText, "stovix_cpu_performance_ratio NaN")) << oddText;
    EXPECT_TRUE(HasLine(oddText, R"(stovix_temperature_celsius{reading="highest"} +Inf)")) << oddText;
}

// Every source's counts go to the family of what they count, so that a sum over a family adds
// like to like: errors by kind, throttling events, bytes of poisoned memory, log lines.
TEST(RunMetricsTest, HardwareCountsGoToTheFamilyOfWhatTheyCount)
{
    RunMetrics metrics;
    // The default RunMetrics above wrote no hardware family at all. Here watching is on and every
    // source is available, so a source that counted nothing still gets samples, such as the 0 for
    // pcie_aer.
    metrics.hardware.watched = true;
    for (HardwareSourceFindings& source : metrics.hardware.sources)
        source.available = true;
    // The three numbers are corrected errors, uncorrected errors and throttling events, in that
    // order: {1, 2, 0} gives corrected 1 and uncorrected 2.
    metrics.hardware.Of(HardwareSource::MachineCheck).added = {1, 2, 0};
    metrics.hardware.Of(HardwareSource::MemoryController).added = {3, 0, 0};
    metrics.hardware.Of(HardwareSource::MemoryController).resets = 1;
    // For this source the second number is an amount of memory in units of 1024 bytes: 8 is
    // written as 8 * 1024 = 8192 bytes, not as 8 uncorrected errors.
    metrics.hardware.Of(HardwareSource::PoisonedMemory).added = {0, 8, 0};
    metrics.hardware.Of(HardwareSource::ThermalThrottle).added = {0, 0, 5};
    // Dropped lines count as well as kept ones: 2 kept and 1 dropped make the 3 of
    // stovix_hardware_log_lines_total.
    metrics.hardware.kernelLines = {"mce: [Hardware Error]: one", "mce: [Hardware Error]: two"};
    metrics.hardware.kernelLinesDropped = 1;
    metrics.hardwareFailed = true;
    const std::string text = PrometheusText(metrics);
    ExpectWellFormed(text);
    for (const char* line : {
             "stovix_run_hardware_failed 1",
             R"(stovix_hardware_source_available{source="kernel_log"} 1)",
             R"(stovix_hardware_errors_total{source="machine_check",kind="corrected"} 1)",
             R"(stovix_hardware_errors_total{source="machine_check",kind="uncorrected"} 2)",
             R"(stovix_hardware_errors_total{source="edac",kind="corrected"} 3)",
             R"(stovix_hardware_errors_total{source="pcie_aer",kind="uncorrected"} 0)",
             R"(stovix_hardware_throttling_events_total{source="thermal_throttle"} 5)",
             R"(stovix_hardware_poisoned_memory_bytes_total{source="memory_poison"} 8192)",
             R"(stovix_hardware_log_lines_total{source="kernel_log"} 3)",
             R"(stovix_hardware_counter_resets_total{source="edac"} 1)",
         })
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // Each string stops after its label, so a sample is caught whatever its value: a 0 in the
    // wrong family would fail as well.
    for (const char* absent : {"stovix_hardware_errors_total{source=\"thermal_throttle\"",
                               "stovix_hardware_errors_total{source=\"memory_poison\"",
                               "stovix_hardware_errors_total{source=\"kernel_log\"", "kind=\"throttling\""})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;

    // A source this machine does not publish is said to be missing and counts nothing.
    metrics.hardware.Of(HardwareSource::ThermalThrottle).available = false;
    // The 5 throttling events are still stored in the source, so the available flag alone removes
    // them. No other source feeds that family, so its HELP and TYPE lines go too.
    const std::string without = PrometheusText(metrics);
    EXPECT_TRUE(HasLine(without, R"(stovix_hardware_source_available{source="thermal_throttle"} 0)")) << without;
    EXPECT_EQ(without.find("stovix_hardware_throttling_events_total"), std::string::npos) << without;
}

TEST(RunMetricsTest, TheFileIsReplacedWholeStampedWithTheTimeOfItsWrite)
{
    const test::TempDir folder;
    const auto file = folder / "stovix.prom";
    RunMetrics metrics;
    metrics.elapsedSeconds = 2;
    ASSERT_EQ(WriteMetricsFile(file, metrics), 0);
    metrics.elapsedSeconds = 4;
    // The two clock readings enclose the second write. The stamp is in whole seconds, so it may
    // equal either of them, and the checks below include both ends.
    const auto before = std::time(nullptr);
    ASSERT_EQ(WriteMetricsFile(file, metrics), 0);
    const auto after = std::time(nullptr);
    const std::string text = test::ReadFile(file);
    std::smatch stamp;
    // The newline in front ties the match to the start of a line, which keeps it off the HELP and
    // TYPE lines that also contain the name.
    ASSERT_TRUE(std::regex_search(text, stamp, std::regex("\nstovix_run_last_update_timestamp_seconds ([0-9]+)\n")))
        << text;
    const auto written = std::stoll(stamp[1].str());
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
    // The time of the write cannot be known beforehand, so the stamp read back is put into the
    // metrics. After that the whole file must equal the rendered text, which also shows that
    // nothing of the first write, with 2 elapsed seconds, is left.
    metrics.updatedSeconds = static_cast<double>(written);
    EXPECT_EQ(text, PrometheusText(metrics));
    // After two writes the folder must hold the one metrics file and no temporary file beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u);

    // The parent folder is not created on demand: the write fails, and the result is the errno
    // value, where 0 means success.
    EXPECT_EQ(WriteMetricsFile(folder / "missing" / "stovix.prom", metrics), ENOENT);
}

}  // namespace
}  // namespace stovix
