/*
 * Checks how settings, run state and processor data become a diagnostic report. The tests fill
 * these three by hand, DiagnosticReport::Collect turns them into texts, states and figures, and
 * ToReport lays the texts out as lines for printing. Collect takes the state as it stands at the
 * call, so tests that compare two reports collect the first before they change anything. The
 * helpers for verdicts, spans and the print date are also tested alone.
 */
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/FormatSpan.h"
#include "core/diagnostic/RunState.h"
#include "core/report/DiagnosticReport.h"
#include "core/report/RunChart.h"
#include "core/settings/AppSettings.h"

#include <algorithm>
#include <set>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// Spelled out here, so a change of the program's wording shows up as a failure.
constexpr const char* kNotAvailable = "Not Available in Lite Edition";

// --- Verdicts -----------------------------------------------------------------------------------

struct VerdictCase {
    // Index into kModuleSlots, whose order is also that of the verdicts in the report.
    int slot;
    bool enabled;
    bool error;
    bool exception;
    const char* verdict;
};

// The order of the rules is: no test in this edition, disabled, exception, error, passed. Slot 4
// with everything set still reads as not available, and a module with both flags reports the
// exception.
TEST(DiagnosticReportTest, VerdictIsTheFirstRuleThatApplies)
{
    const VerdictCase cases[] = {
        {0, false, true, true, "N/A"},  // disabled wins over every flag
        {0, true, true, true, "Exception error occured"},
        {0, true, true, false, "Error occured in module"},  // Complex Matrix as every other module
        {2, true, false, true, "Exception error occured"},
        {7, true, true, false, "Error occured in module"},
        {9, true, false, false, "Passed"},
        {1, true, false, false, "Passed"},
        {4, true, true, true, kNotAvailable},  // no test in this edition, whatever is set
        {4, false, false, false, kNotAvailable},
        {10, true, false, false, kNotAvailable},
        {11, true, false, false, kNotAvailable},
    };
    for (const VerdictCase& c : cases) {
        ModuleSettings settings;
        settings.Enabled = c.enabled ? 1 : 0;
        EXPECT_EQ(ModuleVerdict(kModuleSlots[c.slot], settings, c.error, c.exception), c.verdict)
            << "slot " << c.slot << " enabled " << c.enabled << " error " << c.error << " exception " << c.exception;
    }
}

// --- States for scripts ------------------------------------------------------------------------

TEST(DiagnosticReportTest, StatusTellsWhetherAModuleReallyPassedAndThePassVerdictNeedsACompletedRun)
{
    struct Case {
        const char* name;
        // Reaching the finish is not enough for a pass: while the run is still marked as running,
        // its verdict is Stopped.
        bool reachedFinish;
        bool running;
        int slot;  // the one enabled tested slot, or -1 for none
        bool error;
        bool exception;
        // Whole passes only. With none done and no error the module counts as NotRun, so a module
        // that was merely started does not look as if it had passed.
        int passes;
        // Judges the module alone, whereas passed and verdict judge the run. A run stopped after
        // five passes has a passed module and still is not a passed run.
        ModuleStatus status;
        bool passed;
        RunVerdict verdict;
    } cases[] = {
        {"finished after whole passes", true, false, 1, false, false, 3, ModuleStatus::Passed, true,
         RunVerdict::Passed},
        {"finished inside the first pass", true, false, 7, false, false, 0, ModuleStatus::NotRun, false,
         RunVerdict::NoWholePass},
        {"stopped after whole passes", false, false, 2, false, false, 5, ModuleStatus::Passed, false,
         RunVerdict::Stopped},
        {"stopped inside the first pass", false, false, 2, false, false, 0, ModuleStatus::NotRun, false,
         RunVerdict::Stopped},
        {"error", false, false, 3, true, false, 2, ModuleStatus::Failed, false, RunVerdict::ModuleFailed},
        {"exception", false, false, 9, true, true, 0, ModuleStatus::Exception, false, RunVerdict::ModuleFailed},
        {"still running", true, true, 0, false, false, 4, ModuleStatus::Passed, false, RunVerdict::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        RunState state;
        // Clears whatever the defaults switch on, so that the case's slot is the only tested one
        // enabled and the loop at the end can expect Disabled for the others.
        for (ModuleSettings& module : settings.Modules)
            module.Enabled = 0;
        settings.Modules[c.slot].Enabled = 1;
        settings.Modules[4].Enabled = 1;  // a slot without a test stays not available
        state.ReachedFinish = c.reachedFinish;
        state.Running = c.running;
        state.ModuleError[c.slot] = c.error;
        state.ModuleException[c.slot] = c.exception;
        state.PassesDone[c.slot] = c.passes;
        const DiagnosticReport report = DiagnosticReport::Collect(settings, state, ProcessorInfo());
        EXPECT_EQ(report.statuses[c.slot], c.status);
        EXPECT_EQ(report.passes[c.slot], c.passes);
        EXPECT_EQ(report.Passed(), c.passed);
        EXPECT_EQ(report.Verdict(), c.verdict);
        // The error flag is enough to compare with, because the exception case in the table sets
        // both flags.
        EXPECT_EQ(report.AnyModuleFailed(), c.error);
        EXPECT_EQ(report.statuses[4], ModuleStatus::NotAvailable);
        for (int other : kTestedSlots) {
            if (other != c.slot) {
                EXPECT_EQ(report.statuses[other], ModuleStatus::Disabled) << other;
            }
        }
    }
}

TEST(DiagnosticReportTest, FiguresAndTimesForScriptsComeFromTheRun)
{
    AppSettings settings;
    RunState state;
    ProcessorInfo cpu;
    cpu.clock = 2400.25f;
    state.StartTime = OleDateTime(2026, 7, 1, 9, 0, 0);
    // Times are counted in days, so 6.0 / 24.0 is six hours and 23.0 / 86400.0 is 23 seconds.
    state.FinishTime = state.StartTime + 6.0 / 24.0;
    state.EndTime = state.StartTime + 23.0 / 86400.0;
    state.Elapsed = OleDateTime(22.0 / 86400.0);  // the last tick's, before the stop
    state.Performance = 97.5;
    const DiagnosticReport report = DiagnosticReport::Collect(settings, state, cpu);
    // The span is the difference of two dates stored as doubles. Around this date they resolve to
    // under a microsecond, so a millisecond of tolerance is ample, while exact equality could
    // fail.
    EXPECT_NEAR(report.plannedSeconds, 6 * 3600.0, 1e-3);
    EXPECT_NEAR(report.ranSeconds, 23.0, 1e-3) << "up to the stop, not to the last tick";
    EXPECT_DOUBLE_EQ(report.speedMhz, 2400.25);
    EXPECT_DOUBLE_EQ(report.performancePercent, 97.5);
    // Only the date and time up to the seconds are compared; whatever follows them is left open.
    EXPECT_EQ(report.startedAtIso.substr(0, 19), "2026-07-01T09:00:00");
    EXPECT_FALSE(report.completed);
    // A set drops duplicates, so equal sizes prove that no two slots share an id.
    std::set<std::string> ids;
    for (const ModuleSlot& slot : kModuleSlots)
        ids.insert(slot.id);
    EXPECT_EQ(ids.size(), kModuleSlots.size());
}

// --- Spans --------------------------------------------------------------------------------------

TEST(DiagnosticReportTest, SpansCountWholeHoursPastADay)
{
    // Seconds are rounded to the nearest whole one and carried: 59.4 stays 59, while 59.6 becomes
    // a full minute. Hours run on past 24 without a day part, so 30 * 3600 + 61 seconds give
    // 30:01:01. A negative span is written as its positive length with a sign in front.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},          {59.4, "00:00:59"},        {59.6, "00:01:00"},
        {86399, "23:59:59"},      {86400, "24:00:00"},       {25 * 3600, "25:00:00"},
        {30 * 3600 + 61, "30:01:01"}, {1000 * 3600, "1000:00:00"}, {-90, "-00:01:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSpan(OleDateTime(c.seconds / 86400.0)), c.text) << c.seconds;
    // An invalid span has no length to show and gives an empty text, not zeros.
    OleDateTime invalid;
    invalid.SetStatus(OleDateTime::Status::Invalid);
    EXPECT_EQ(FormatSpan(invalid), "");
}

// --- Collected texts and the printed report -----------------------------------------------------

class CollectedReportTest : public testing::Test {
protected:
    // Sets up a run that meets the different verdicts at once: slot 2 has an error, slot 7 an
    // error and an exception, slot 4 is enabled although it has no test, and slots 0, 1, 3 and 9
    // are clean. The tests below build on these values and change them only after taking their own
    // baseline.
    void SetUp() override
    {
        cpu.processorName = "Intel Pentium III";
        cpu.clock = 1000.5f;
        cpu.totalMemory = "256 MB";
        cpu.operatingSystem = "Debian GNU/Linux 12 (Build 6)";
        state.StartTime = OleDateTime(2024, 5, 1, 22, 30, 0);
        // 25 hours, one more than a day, so a formatter that drops whole days would be caught.
        state.Elapsed = OleDateTime(25.0 / 24.0);
        state.Performance = 99.96;
        for (int slot : {0, 1, 2, 3, 4, 7, 9})
            settings.Modules[slot].Enabled = 1;
        state.ModuleError[2] = true;
        state.ModuleError[7] = true;
        state.ModuleException[7] = true;
        state.ModuleError[4] = true;  // cannot happen; the row ignores it
    }

    AppSettings settings;
    RunState state;
    ProcessorInfo cpu;
};

TEST_F(CollectedReportTest, RowsShowTheRunAsTheResultsDialogDoes)
{
    const DiagnosticReport report = DiagnosticReport::Collect(settings, state, cpu);
    EXPECT_EQ(report.cpu, "Intel Pentium III");
    // The clock is shown with two decimals, so 1000.5 gains a zero.
    EXPECT_EQ(report.speed, "1000.50 MHz");
    EXPECT_EQ(report.memory, "256 MB");
    EXPECT_EQ(report.startedAt, "22:30:00");
    EXPECT_EQ(report.ranFor, "25:00:00");  // not 01:00:00: a span is not a time of day
    // 99.96 rounds up at one decimal.
    EXPECT_EQ(report.performance, "100.0 %");
    // One verdict for each slot, in slot order. Slots 4, 5, 6, 8, 10 and 11 have no test, so they
    // show the edition's text whether they are enabled or not.
    const std::array<std::string, kModuleSlotCount> verdicts = {
        "Passed", "Passed", "Error occured in module", "Passed", kNotAvailable, kNotAvailable,
        kNotAvailable, "Exception error occured", kNotAvailable, "Passed", kNotAvailable, kNotAvailable};
    EXPECT_EQ(report.verdicts, verdicts);
}

TEST_F(CollectedReportTest, PrintedReportHasTheTitleAndLinesInOrder)
{
    const DiagnosticReport collected = DiagnosticReport::Collect(settings, state, cpu);
    // The caller supplies the date as finished text, and it comes back unchanged as the last line,
    // trailing blank included.
    const Report report = collected.ToReport("May 01, 2024 at 10:30:05 PM ");
    EXPECT_EQ(report.title, "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_EQ(report.titleFace, "Times New Roman");
    // Counted in tenths of a point, so 160 is a 16-point title.
    EXPECT_EQ(report.titleTenthsOfPoint, 160);
    EXPECT_EQ(report.linesAfterTitle, 3);

    using Kind = ReportLine::Kind;
    // Three rules divide the report into the heading, the machine and run figures, the twelve
    // verdicts and the date. The spacer lines hold a single blank and are not empty. "Memory: "
    // appears twice, first as the amount installed and later as the verdict of slot 7, so lines
    // have to be told apart by position and not by label.
    const std::vector<ReportLine> expected = {
        {Kind::Text, "Diagnostic Results...", ""},
        {Kind::Text, "Generated by Stovix Pro 3.3 (Lite Edition)", ""},
        {Kind::Text, " ", ""},
        {Kind::Rule, "", ""},
        {Kind::Field, "CPU: ", "Intel Pentium III"},
        {Kind::Field, "Speed: ", "1000.50 MHz"},
        {Kind::Field, "Memory: ", "256 MB"},
        {Kind::Field, "Operating System: ", "Debian GNU/Linux 12 (Build 6)"},
        {Kind::Field, "Started at: ", "22:30:00"},
        {Kind::Field, "Ran for: ", "25:00:00"},
        {Kind::Field, "CPU Performance: ", "100.0 %"},
        {Kind::Text, " ", ""},
        {Kind::Rule, "", ""},
        {Kind::Field, "Complex Matrix: ", "Passed"},
        {Kind::Field, "Calculating Pi: ", "Passed"},
        {Kind::Field, "Quick Sort: ", "Error occured in module"},
        {Kind::Field, "Prime Test: ", "Passed"},
        {Kind::Field, "Chipset: ", kNotAvailable},
        {Kind::Field, "L1 Cache: ", kNotAvailable},
        {Kind::Field, "L2 Cache: ", kNotAvailable},
        {Kind::Field, "Memory: ", "Exception error occured"},
        {Kind::Field, "Peripherals: ", kNotAvailable},
        {Kind::Field, "MMX: ", "Passed"},
        {Kind::Field, "SSE: ", kNotAvailable},
        {Kind::Field, "3DNow!: ", kNotAvailable},
        {Kind::Rule, "", ""},
        {Kind::Text, "May 01, 2024 at 10:30:05 PM ", ""},
    };
    // Ends the test on a different count, so the loop below cannot index past the end of
    // report.lines.
    ASSERT_EQ(report.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.lines[i].kind, expected[i].kind) << "line " << i;
        EXPECT_EQ(report.lines[i].text, expected[i].text) << "line " << i;
        EXPECT_EQ(report.lines[i].value, expected[i].value) << "line " << i;
    }
}

TEST_F(CollectedReportTest, EffectiveClockTemperatureAndTheInvariantCounterAreReportedWhereKnown)
{
    using Kind = ReportLine::Kind;
    // Flattens a report to plain strings, with a rule as two dashes, so that whole reports can be
    // compared and lines inserted by hand.
    auto linesOf = [](const Report& report) {
        std::vector<std::string> lines;
        for (const ReportLine& line : report.lines)
            lines.push_back(line.kind == Kind::Rule ? "--" : line.text + line.value);
        return lines;
    };
    // The baseline must be taken here, before the counter flag and the clock readings are added
    // below.
    const std::vector<std::string> plain = linesOf(DiagnosticReport::Collect(settings, state, cpu).ToReport("date"));

    cpu.invariantTsc = true;
    // The first reading gives the start, the lowest the minimum and the last the end: 3465.4,
    // 2899.6 and 3300.0 are shown as 3465, 2900 and 3300 MHz. The third tick brings no
    // temperature, which leaves the highest at 81.34, shown as 81.3.
    state.Throttle.Tick({3465.4, ClockSource::CycleCounter}, 58.0);
    state.Throttle.Tick({2899.6, ClockSource::CycleCounter}, 81.34);
    state.Throttle.Tick({3300.0, ClockSource::DependentChain}, std::nullopt);
    const DiagnosticReport report = DiagnosticReport::Collect(settings, state, cpu);
    EXPECT_TRUE(report.invariantTsc);
    EXPECT_EQ(report.clockAtStart, "3465 MHz");
    EXPECT_EQ(report.clockMinimum, "2900 MHz");
    EXPECT_EQ(report.clockAtEnd, "3300 MHz");
    EXPECT_EQ(report.clockSource, "cycle counter");  // the source of the start value
    EXPECT_EQ(report.highestTemperature, "81.3 \u00b0C");
    EXPECT_EQ(report.performance, "100.0 %");  // the time-stamp figure is untouched

    // The printed report: the note right under the performance figure, the clock and temperature
    // after the verdicts; everything else as without them.
    std::vector<std::string> expected = plain;
    const auto performance = std::find(expected.begin(), expected.end(), "CPU Performance: 100.0 %");
    // Without this check a missing performance line would make the insert below step past the end
    // of the vector.
    ASSERT_NE(performance, expected.end());
    // Inserting may move the vector's storage, so the iterator found above is not used again and
    // the next insert asks for end() anew.
    expected.insert(performance + 1, DiagnosticReport::kInvariantTscExplained);
    // Two before the end is the place above the closing rule and the date. The block brings a rule
    // of its own, which sets it apart from the verdicts.
    expected.insert(expected.end() - 2, {"--", "Effective clock at start: 3465 MHz", "Effective clock minimum: 2900 MHz",
                                         "Effective clock at end: 3300 MHz", "Effective clock source: cycle counter",
                                         "Highest CPU temperature: 81.3 \u00b0C"});
    EXPECT_EQ(linesOf(report.ToReport("date")), expected);

    // Sensors without a clock, and a clock without sensors.
    RunState onlySensors;
    // An empty clock reading still records the temperature that comes with it, but must not count
    // as a clock.
    onlySensors.Throttle.Tick({}, 45.0);
    const DiagnosticReport sensors = DiagnosticReport::Collect(settings, onlySensors, ProcessorInfo{});
    EXPECT_FALSE(sensors.HasClock());
    EXPECT_EQ(sensors.clockSource, "");
    EXPECT_EQ(sensors.highestTemperature, "45.0 \u00b0C");
    RunState onlyClock;
    onlyClock.Throttle.Tick({1200.0, ClockSource::Cpufreq}, std::nullopt);
    // Without a temperature reading the text stays empty and does not show zero degrees.
    EXPECT_EQ(DiagnosticReport::Collect(settings, onlyClock, ProcessorInfo{}).highestTemperature, "");
}

TEST_F(CollectedReportTest, TheChartOfTheRunComesAfterEveryFieldAndLeavesThePlainTextAlone)
{
    // Collected before the first sample is added; this report later serves as the one without a
    // chart.
    const DiagnosticReport before = DiagnosticReport::Collect(settings, state, cpu);
    EXPECT_EQ(before.chart, "");  // no tick yet: nothing to draw

    state.Series.Add(3.2, 100.0, 3000.0, 60.0);
    const DiagnosticReport collected = DiagnosticReport::Collect(settings, state, cpu);
    // Compares with a drawing made from the same series, so this checks that the chart is passed
    // on, not what it looks like.
    EXPECT_EQ(collected.chart, RunChart::Svg(state.Series));
    const Report report = collected.ToReport("date");
    const Report without = before.ToReport("date");
    ASSERT_EQ(report.lines.size(), without.lines.size() + 1);
    // Everything as before, the picture between the last field and the closing rule and date.
    const std::size_t picture = report.lines.size() - 3;
    EXPECT_EQ(report.lines[picture].kind, ReportLine::Kind::Picture);
    EXPECT_EQ(report.lines[picture].text, collected.chart);
    EXPECT_EQ(report.lines[picture - 1].kind, ReportLine::Kind::Field);
    // The picture adds nothing to the plain text, not even an empty line, although the report has
    // one line more.
    EXPECT_EQ(report.ToText(), without.ToText());
}

TEST(DiagnosticReportTest, PrintDateHasMonthNameTwelveHourClockAndATrailingBlank)
{
    // "May" reads the same short or in full, so it takes the December case to show that the month
    // is written out. Hour 22 becomes 10 PM, and hour 0 becomes 12 AM, not 00. The day keeps two
    // digits.
    EXPECT_EQ(FormatPrintDate(OleDateTime(2024, 5, 1, 22, 30, 5)), "May 01, 2024 at 10:30:05 PM ");
    EXPECT_EQ(FormatPrintDate(OleDateTime(2003, 12, 24, 0, 5, 0)), "December 24, 2003 at 12:05:00 AM ");
}

}  // namespace
}  // namespace stovix
