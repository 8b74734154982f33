/*
 * Builds settings and a run state by hand, derives a RunOutcome from them with RunOutcome::Of, and
 * checks that verdict, exit status and certificate refusal agree with what the diagnostic report
 * and the Prometheus metrics say of the same pair. Most tests are tables of cases, where each row
 * changes a few inputs of a run and names the expected results. No diagnostic module runs here:
 * pass counts, error flags, run time and hardware counts are written straight into RunState. Since
 * the outcome is worked out when Of is called, the state has to be complete before that call.
 */
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunMetrics.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/diagnostic/RunState.h"
#include "core/report/DiagnosticReport.h"
#include "core/settings/AppSettings.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

constexpr double kHourSeconds = 3600.0;

// Settings with the given tested slots enabled (the others off), in smart mode unless told.
AppSettings Enabled(std::initializer_list<int> slots, bool smartMode = true)
{
    // Defaults are overwritten for every slot, so a test depends only on the slots it names and
    // not on what a new AppSettings enables.
    AppSettings settings;
    for (ModuleSettings& module : settings.Modules)
        module.Enabled = 0;
    for (int slot : slots)
        settings.Modules[static_cast<std::size_t>(slot)].Enabled = 1;
    settings.SmartMode = smartMode;
    return settings;
}

// Matches a whole line, so a metric ending in "} 3" is not found in one ending in "} 30". The
// newline put before the text lets its first line match too; the last line matches only if the
// text ends in a newline.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// --- One outcome for every output ---------------------------------------------------------------

// Each way a run can end, as the run state holds it afterwards; what every output says of it.
struct Ending {
    const char* name;
    double plannedHours;
    double ranHours;
    // Says that the run came to its planned end, not that it passed: the second row reaches the
    // finish and still gets NoWholePass.
    bool reachedFinish;
    int passesOfMemory;  // Pi has passed; Memory may be short of a whole pass
    bool errorInPi;
    bool smartMode;
    RunVerdict verdict;
    int exitStatus;  // without --certify
    // Differs from exitStatus only where the run passed but the certificate is refused; a failed
    // or stopped run keeps its own status.
    int exitWithCertificate;
    // Worked out whether or not a certificate was asked for, and apart from the verdict: the run
    // stopped after 7 of 12 hours has no refusal, yet its verdict is Stopped.
    CertificateRefusal refusal;
    // Judges the memory module alone, so it reads "Passed" in the row where Pi fails.
    const char* memoryVerdict;
};

const Ending kEndings[] = {
    {"planned end, every module passed", 6, 6, true, 2, false, true, RunVerdict::Passed, kExitDone, kExitDone,
     CertificateRefusal::None, "Passed"},
    {"planned end, a module short of a pass", 6, 6, true, 0, false, true, RunVerdict::NoWholePass, kExitStopped,
     kExitStopped, CertificateRefusal::NoWholePass, "No whole pass"},
    {"stopped by a signal", 6, 0.01, false, 0, false, true, RunVerdict::Stopped, kExitStopped, kExitStopped,
     CertificateRefusal::TooShort, "No whole pass"},
    {"stopped after the six hours of a longer run", 12, 7, false, 5, false, true, RunVerdict::Stopped, kExitStopped,
     kExitStopped, CertificateRefusal::None, "Passed"},
    {"a module error", 6, 1, false, 2, true, true, RunVerdict::ModuleFailed, kExitFailed, kExitFailed,
     CertificateRefusal::ModuleFailed, "Passed"},
    {"zero length", 0, 0.001, true, 0, false, true, RunVerdict::NoWholePass, kExitStopped, kExitStopped,
     CertificateRefusal::TooShort, "No whole pass"},
    {"passed, certificate refused: too short", 1, 1, true, 2, false, true, RunVerdict::Passed, kExitDone,
     kExitNoCertificate, CertificateRefusal::TooShort, "Passed"},
    {"passed, certificate refused: not smart mode", 6, 6, true, 2, false, false, RunVerdict::Passed, kExitDone,
     kExitNoCertificate, CertificateRefusal::NotSmartMode, "Passed"},
};

TEST(RunOutcomeTest, EveryOutputSaysTheSameOfEachWayARunCanEnd)
{
    for (const Ending& c : kEndings) {
        // Adds the row's name to each failure message below, as the checks themselves do not tell
        // which ending they belong to.
        SCOPED_TRACE(c.name);
        // Slots 1 and 7 are Calculating Pi and Memory, the two modules the table's fields speak
        // of.
        const AppSettings settings = Enabled({1, 7}, c.smartMode);
        RunState state;
        state.PlannedSeconds = c.plannedHours * kHourSeconds;
        state.RanSeconds = c.ranHours * kHourSeconds;
        state.ReachedFinish = c.reachedFinish;
        // Pi has whole passes in every row, so only the memory count can lead to NoWholePass.
        state.PassesDone[1] = 3;
        state.PassesDone[7] = c.passesOfMemory;
        state.ModuleError[1] = c.errorInPi;

        const RunOutcome outcome = RunOutcome::Of(settings, state);
        EXPECT_EQ(outcome.Verdict(), c.verdict);
        EXPECT_EQ(outcome.ExitStatus(false), c.exitStatus);
        EXPECT_EQ(outcome.ExitStatus(true), c.exitWithCertificate);
        EXPECT_EQ(outcome.refusal, c.refusal);
        // Both conditions are needed. The run stopped after 7 hours has no refusal but did not
        // pass, and the 1 hour run passed but is too short; neither is certifiable.
        EXPECT_EQ(outcome.Certifiable(), c.verdict == RunVerdict::Passed && c.refusal == CertificateRefusal::None);
        // The text that explains a failure must be empty exactly when the run passed, so a caller
        // may print it without asking for the verdict first.
        EXPECT_EQ(outcome.NotPassedText().empty(), outcome.Passed());

        // The results dialog and its print, and the command line's text and JSON, read the report.
        const DiagnosticReport report = DiagnosticReport::Collect(settings, state, ProcessorInfo());
        EXPECT_STREQ(report.Verdict(kModuleSlots[7]), c.memoryVerdict);
        // An error flag outranks finished passes: Pi has 3 of them in the error row and still
        // reads as failed.
        EXPECT_STREQ(report.Verdict(kModuleSlots[1]), c.errorInPi ? "Error occured in module" : "Passed");
        // Slot 0 is not enabled in this test, so its verdict is "N/A" however the run ended.
        EXPECT_STREQ(report.Verdict(kModuleSlots[0]), "N/A");
        const std::string text = report.ToReport("").ToText();
        // The text must name each slot, the disabled ones included.
        for (const ModuleSlot& slot : kModuleSlots)
            EXPECT_NE(text.find(std::string(slot.name) + ": "), std::string::npos) << slot.name;
        EXPECT_NE(text.find(c.memoryVerdict), std::string::npos) << text;
        EXPECT_EQ(report.outcome.Passed(), outcome.Passed());

        // The metrics file.
        const std::string metrics = PrometheusText(CollectRunMetrics(settings, state, "cpu"));
        // Completed follows reachedFinish alone and passed follows the verdict, so a run that ends
        // as planned without a memory pass gives completed 1 and passed 0.
        EXPECT_TRUE(HasLine(metrics, std::string("stovix_run_completed ") + (c.reachedFinish ? "1" : "0"))) << metrics;
        EXPECT_TRUE(HasLine(metrics, std::string("stovix_run_passed ") + (outcome.Passed() ? "1" : "0"))) << metrics;
        // Failed means a module error, not merely "did not pass": a run stopped by a signal has
        // passed 0 and failed 0.
        EXPECT_TRUE(HasLine(metrics, std::string("stovix_run_failed ") + (c.errorInPi ? "1" : "0"))) << metrics;
        // The status label is taken from the outcome itself, which ties the metric to the same
        // rule that gave the verdict.
        EXPECT_TRUE(HasLine(metrics, std::string("stovix_module_status{module=\"memory\",status=\"") +
                                         ModuleStatusName(outcome.statuses[7]) + "\"} 1"))
            << metrics;
    }
}

// Guards against a module that did no complete work being shown as passed, whether the run was cut
// short or came to its planned end. PassesDone is left as a new RunState has it.
TEST(RunOutcomeTest, NoModuleReadsPassedWithoutAWholePass)
{
    for (const bool reachedFinish : {false, true}) {
        const AppSettings settings = Enabled({0, 1, 2, 3, 7, 9});
        RunState state;
        state.ReachedFinish = reachedFinish;
        const RunOutcome outcome = RunOutcome::Of(settings, state);
        for (int slot : kTestedSlots) {
            // The status and the verdict text are checked side by side, as the outputs use one or
            // the other.
            EXPECT_EQ(outcome.statuses[static_cast<std::size_t>(slot)], ModuleStatus::NoWholePass) << slot;
            EXPECT_STREQ(outcome.VerdictText(kModuleSlots[static_cast<std::size_t>(slot)]), "No whole pass");
        }
        EXPECT_FALSE(outcome.Passed());
        // The names come in slot order, 0, 1, 2, 3, 7 and 9, joined by a comma and a space.
        EXPECT_EQ(outcome.ModulesWithoutPass(), "Complex Matrix, Calculating Pi, Quick Sort, Prime Test, Memory, MMX");
    }
}

// --- Module statuses ----------------------------------------------------------------------------

TEST(RunOutcomeTest, AModuleGetsTheStatusAndVerdictOfTheFirstRuleThatApplies)
{
    struct Case {
        int slot;
        bool enabled;
        bool error;
        bool exception;
        // Belongs to the whole run, not to the slot: it is stored in the state's single Running
        // flag.
        bool running;
        int passes;
        ModuleStatus status;
        const char* verdict;
    };
    const Case cases[] = {
        {0, false, true, true, false, 3, ModuleStatus::Disabled, "N/A"},  // disabled wins over every flag
        {0, true, true, true, false, 3, ModuleStatus::Exception, "Exception error occured"},
        {0, true, true, false, false, 3, ModuleStatus::Failed, "Error occured in module"},
        {2, true, false, true, false, 0, ModuleStatus::Exception, "Exception error occured"},
        {7, true, true, false, true, 0, ModuleStatus::Failed, "Error occured in module"},
        {9, true, false, false, false, 1, ModuleStatus::Passed, "Passed"},
        {9, true, false, false, false, 0, ModuleStatus::NoWholePass, "No whole pass"},
        {1, true, false, false, true, 4, ModuleStatus::Running, "Running"},
        {4, true, true, true, false, 0, ModuleStatus::NotAvailable, "Not Available in Lite Edition"},
        {10, true, false, false, false, 0, ModuleStatus::NotAvailable, "Not Available in Lite Edition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " enabled " << c.enabled << " error " << c.error
                                        << " exception " << c.exception << " passes " << c.passes);
        // Only the slot under test is set and the others keep their defaults, which is enough
        // because only that slot's status and verdict are read.
        AppSettings settings;
        settings.Modules[static_cast<std::size_t>(c.slot)].Enabled = c.enabled ? 1 : 0;
        RunState state;
        state.Running = c.running;
        state.ModuleError[static_cast<std::size_t>(c.slot)] = c.error;
        state.ModuleException[static_cast<std::size_t>(c.slot)] = c.exception;
        state.PassesDone[static_cast<std::size_t>(c.slot)] = c.passes;
        const RunOutcome outcome = RunOutcome::Of(settings, state);
        EXPECT_EQ(outcome.statuses[static_cast<std::size_t>(c.slot)], c.status);
        EXPECT_STREQ(outcome.VerdictText(kModuleSlots[static_cast<std::size_t>(c.slot)]), c.verdict);
    }
}

// Covers both kinds of flag on each slot, including slots that are disabled here or have no test.
TEST(RunOutcomeTest, AnErrorFlagOfAnySlotFailsTheRunAndRefusesTheCertificate)
{
    // The flags stay set until the program ends: a later run is stopped by them and fails too,
    // even when the module that failed is no longer enabled.
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        for (const bool fault : {false, true}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << (fault ? " fault" : " error"));
            // Only slot 1 is enabled, so for the other slots the flag sits on a module that takes
            // no part in this run.
            const AppSettings settings = Enabled({1});
            RunState state;
            state.RanSeconds = 7 * kHourSeconds;
            state.ReachedFinish = true;
            state.PassesDone[1] = 9;
            // Proves that the run would be certifiable without the flag: 7 hours, smart mode,
            // finish reached and 9 passes. The failure seen below can then come only from the flag
            // set next.
            ASSERT_TRUE(RunOutcome::Of(settings, state).Certifiable());
            (fault ? state.ModuleException : state.ModuleError)[static_cast<std::size_t>(slot)] = true;
            const RunOutcome outcome = RunOutcome::Of(settings, state);
            // Compare the status test above, where a disabled slot reads "N/A" despite its flags:
            // the slot's status hides the flag, but the verdict of the run must not.
            EXPECT_EQ(outcome.Verdict(), RunVerdict::ModuleFailed);
            EXPECT_EQ(outcome.refusal, CertificateRefusal::ModuleFailed);
            EXPECT_EQ(outcome.ExitStatus(false), kExitFailed);
        }
    }
}

// --- Certificate eligibility ----------------------------------------------------------------------

TEST(RunOutcomeTest, SixHoursInSmartModeWithoutErrorsMayBeCertified)
{
    struct Case {
        const char* name;
        double ranSeconds;
        bool smartMode;
        bool eligible;
    };
    const Case cases[] = {
        {"no run", 0, true, false},
        {"5:59", 6 * kHourSeconds - 60, true, false},
        {"5:59:59", 6 * kHourSeconds - 1, true, false},
        {"6:00", 6 * kHourSeconds, true, true},
        {"12:00", 12 * kHourSeconds, true, true},
        {"30:00 (a whole day counts)", 30 * kHourSeconds, true, true},
        {"6:00 without smart mode", 6 * kHourSeconds, false, false},
        {"negative (cannot happen on a monotonic clock)", -6 * kHourSeconds, true, false},
    };
    for (const Case& c : cases) {
        const AppSettings settings = Enabled({3}, c.smartMode);
        RunState state;
        state.RanSeconds = c.ranSeconds;
        // One whole pass keeps the missing-pass rule out of play, so run time and smart mode alone
        // decide each row.
        state.PassesDone[3] = 1;
        EXPECT_EQ(RunOutcome::Of(settings, state).MayCertify(), c.eligible) << c.name;
    }
}

// What the kernel reported about the hardware is one more input to the outcome, after the modules'
// flags; every output says the same of it.
TEST(RunOutcomeTest, HardwareErrorsFailTheRunOrRefuseTheCertificateInEveryOutput)
{
    struct Case {
        const char* name;
        bool moduleError;
        HardwareSource source;
        // In the order corrected, uncorrected, throttling events. Corrected errors and throttling
        // leave the verdict at Passed and only refuse the certificate; an uncorrected error fails
        // the run.
        HardwareCounts added;
        RunVerdict verdict;
        CertificateRefusal refusal;
        const char* line;  // of the report
        // A complete line of the metrics text, as HasLine compares whole lines. Poisoned memory is
        // counted in kB but exported in bytes, so a count of 4 becomes 4096.
        const char* metric;
    };
    const Case cases[] = {
        {"nothing seen",
         false,
         HardwareSource::PciBus,
         {},
         RunVerdict::Passed,
         CertificateRefusal::None,
         "Hardware errors: none seen",
         "stovix_hardware_errors_total{source=\"pcie_aer\",kind=\"corrected\"} 0"},
        {"corrected",
         false,
         HardwareSource::PciBus,
         {3, 0, 0},
         RunVerdict::Passed,
         CertificateRefusal::HardwareErrors,
         "Hardware errors: PCIe bus (AER) 3 corrected",
         "stovix_hardware_errors_total{source=\"pcie_aer\",kind=\"corrected\"} 3"},
        {"throttling",
         false,
         HardwareSource::ThermalThrottle,
         {0, 0, 7},
         RunVerdict::Passed,
         CertificateRefusal::HardwareErrors,
         "Hardware errors: thermal throttling 7 throttling events",
         "stovix_hardware_throttling_events_total{source=\"thermal_throttle\"} 7"},
        {"uncorrected",
         false,
         HardwareSource::MachineCheck,
         {0, 1, 0},
         RunVerdict::HardwareFailed,
         CertificateRefusal::HardwareErrors,
         "Hardware errors: machine checks 1 uncorrected",
         "stovix_run_hardware_failed 1"},
        {"poisoned memory",
         false,
         HardwareSource::PoisonedMemory,
         {0, 4, 0},
         RunVerdict::HardwareFailed,
         CertificateRefusal::HardwareErrors,
         "Hardware errors: poisoned memory 4 kB",
         "stovix_hardware_poisoned_memory_bytes_total{source=\"memory_poison\"} 4096"},
        {"uncorrected after a module error",
         true,
         HardwareSource::MemoryController,
         {0, 1, 0},
         RunVerdict::ModuleFailed,
         CertificateRefusal::ModuleFailed,
         "Hardware errors: memory controller (EDAC) 1 uncorrected",
         "stovix_run_failed 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppSettings settings = Enabled({3});
        RunState state;
        // Finish, run time, smart mode and pass count are all good enough for a certificate, which
        // leaves the hardware counts and the module flag to decide.
        state.PlannedSeconds = state.RanSeconds = 7 * kHourSeconds;
        state.ReachedFinish = true;
        state.PassesDone[3] = 1;
        state.ModuleError[3] = c.moduleError;
        // Without this flag the outputs do not mention the hardware at all, as the end of this
        // test checks; with it, even a run without findings reports "none seen".
        state.Hardware.watched = true;
        for (HardwareSourceFindings& source : state.Hardware.sources)
            source.available = true;
        // Findings go to one source per row, so the line in the report names just that source.
        state.Hardware.Of(c.source).added = c.added;

        const RunOutcome outcome = RunOutcome::Of(settings, state);
        EXPECT_EQ(outcome.Verdict(), c.verdict);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.ExitStatus(false), c.verdict == RunVerdict::Passed ? kExitDone : kExitFailed);
        // Three results: any verdict but Passed gives kExitFailed, a pass without refusal gives
        // kExitDone, and a pass with corrected errors or throttling gives kExitNoCertificate.
        EXPECT_EQ(outcome.ExitStatus(true), c.verdict != RunVerdict::Passed         ? kExitFailed
                                            : c.refusal == CertificateRefusal::None ? kExitDone
                                                                                    : kExitNoCertificate);
        // Cuts the label off the expected line. What is left, such as "PCIe bus (AER) 3
        // corrected", must turn up word for word in the outcome's texts and in the report.
        const std::string seen = std::string(c.line).substr(std::string("Hardware errors: ").size());
        // The row with a module error is left out, because its verdict is ModuleFailed even though
        // it has an uncorrected error.
        if (c.verdict == RunVerdict::HardwareFailed) {
            EXPECT_EQ(outcome.NotPassedText(),
                      "the kernel reported an uncorrected hardware error (" + seen + "); the run failed");
        }
        if (c.refusal == CertificateRefusal::HardwareErrors) {
            EXPECT_EQ(outcome.RefusalText(), "the kernel reported hardware errors or throttling during the run (" +
                                                 seen + "); a certificate needs a run without any");
        }
        const std::string text = DiagnosticReport::Collect(settings, state, ProcessorInfo()).ToReport("").ToText();
        // The leading newline ties the label to the start of a line.
        const std::size_t field = text.find("\nHardware errors: ");
        ASSERT_NE(field, std::string::npos) << text;
        // Compares the end of that line, found by going back the length of the expected text from
        // the next newline. Anything between label and value is not compared.
        EXPECT_EQ(text.substr(text.find('\n', field + 1) - seen.size(), seen.size()), seen) << text;
        const std::string metrics = PrometheusText(CollectRunMetrics(settings, state, "cpu"));
        EXPECT_TRUE(HasLine(metrics, c.metric)) << metrics;
        // Follows the uncorrected count and not the verdict, so it is 1 in the last row too, where
        // the module error decides the verdict.
        EXPECT_TRUE(
            HasLine(metrics, std::string("stovix_run_hardware_failed ") + (c.added.uncorrected > 0 ? "1" : "0")))
            << metrics;
    }

    // A run that did not watch the hardware says nothing of it.
    RunState unwatched;
    const AppSettings settings = Enabled({3});
    // The report's label has a capital letter and the metric names are lower case, hence the two
    // spellings searched for.
    EXPECT_EQ(DiagnosticReport::Collect(settings, unwatched, ProcessorInfo()).ToReport("").ToText().find("Hardware"),
              std::string::npos);
    EXPECT_EQ(PrometheusText(CollectRunMetrics(settings, unwatched, "cpu")).find("hardware"), std::string::npos);
}

// Of several broken rules only one is named. A run of 61 s without smart mode is refused for the
// mode and not for its length.
TEST(RunOutcomeTest, TheRefusalNamesTheFirstBrokenRuleAFailedModuleFirst)
{
    struct Case {
        const char* name;
        double ranSeconds;
        bool smartMode;
        bool error;
        int passes;
        CertificateRefusal refusal;
        // Compared in full, with the run time written as hours, minutes and seconds: 61 s becomes
        // 00:01:01. An eligible run has an empty text.
        const char* text;
    };
    const Case cases[] = {
        {"eligible", 6 * kHourSeconds, true, false, 1, CertificateRefusal::None, ""},
        {"short", 61, true, false, 1, CertificateRefusal::TooShort,
         "the run lasted 00:01:01; a certificate needs at least 6 hours"},
        {"short, not smart", 61, false, false, 1, CertificateRefusal::NotSmartMode,
         "the run was not in smart mode; a certificate needs smart mode"},
        {"long enough, error", 7 * kHourSeconds, true, true, 1, CertificateRefusal::ModuleFailed,
         "a module reported an error since the program started; a certificate needs a run without any"},
        {"long enough, no whole pass", 7 * kHourSeconds, true, false, 0, CertificateRefusal::NoWholePass,
         "no whole pass of Prime Test; a certificate needs one of every enabled module"},
    };
    for (const Case& c : cases) {
        const AppSettings settings = Enabled({3}, c.smartMode);
        RunState state;
        state.RanSeconds = c.ranSeconds;
        state.ModuleError[3] = c.error;
        state.PassesDone[3] = c.passes;
        const RunOutcome outcome = RunOutcome::Of(settings, state);
        // Code and text are checked together so that the message cannot drift from the rule it
        // explains.
        EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
        EXPECT_EQ(outcome.RefusalText(), c.text) << c.name;
    }
}

}  // namespace
}  // namespace stovix
