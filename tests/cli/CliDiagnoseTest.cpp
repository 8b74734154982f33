/*
 * Runs the diagnose command from start to finish and compares its outputs with each other: JSON
 * results, printed report, progress on standard error, log, CSV, chart and metrics. Hooks shortens
 * the modules' passes and can inject errors; RunCli or RunCliInTerminal then runs the command, and
 * small pattern readers such as JsonText and ModuleResultOf pick values out of the results. Since
 * a slow machine may not finish a whole pass of a module, ExpectACompletedRun derives the expected
 * verdict and status from the pass counts instead of assuming a pass. Refusals are told from
 * failures during a run by whether "Preparing" was printed.
 */
#include "cli/CliRun.h"
#include "cli/HardwareTrees.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/report/DiagnosticReport.h"
#include "platform/Paths.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace stovix {
namespace {

using test::CliOptions;
using test::CliResult;
using test::RunCli;

// The modules' passes shortened to milliseconds, and optionally a slot whose check fails.
CliOptions Hooks(const std::string& hooks, CliOptions options = {})
{
    // The variable is added to whatever the given options already hold, so a signal or a settings
    // folder prepared by the caller stays in force. The options are taken by value and the
    // caller's own copy is unchanged.
    options.environment.push_back("STOVIX_CLI_TEST_HOOKS=" + hooks);
    return options;
}

// Serves for fields such as "run_id" and for module names such as "Chipset", whose value is the
// verdict. Only a string directly after the colon matches; a key that holds a number or an object
// gives "<missing>".
std::string JsonText(const std::string& json, const std::string& key)
{
    const std::regex pattern("\"" + key + "\":\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : std::string("<missing>");
}

// The closing brace in the pattern ties the answer to a "passed" that ends its object. If neither
// form is there the check fails the test, so a missing field is not silently read as "did not
// pass", although false is returned.
bool JsonPassed(const CliResult& result)
{
    EXPECT_TRUE(result.out.find("\"passed\":true}") != std::string::npos ||
                result.out.find("\"passed\":false}") != std::string::npos)
        << result.out;
    return result.out.find("\"passed\":true}") != std::string::npos;
}

// The number must be followed by a comma or a brace, so it is read whole or not at all. A missing
// key, null or a form such as 1e9 gives -1, which works as a sign of absence only for figures that
// are never negative. A check for more than 0 thus proves presence too.
double JsonNumber(const std::string& json, const std::string& key)
{
    const std::regex pattern("\"" + key + "\":(-?[0-9]+(\\.[0-9]+)?)[,}]");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? std::stod(match[1].str()) : -1.0;
}

// The defaults differ from anything a run reports: passes is -1 when the module was not found,
// while 0 means it was found without a whole pass.
struct ModuleResult {
    std::string verdict;
    std::string status = "<missing>";
    int passes = -1;
};

// Looks a module up by its id, such as quick_sort, and expects exactly verdict, status and passes
// in this order. If a field is added or moved, nothing matches and the defaults come back, which
// shows in the tests as "<missing>".
ModuleResult ModuleResultOf(const std::string& json, const std::string& key)
{
    const std::regex pattern("\"" + key +
                             "\":\\{\"verdict\":\"([^\"]*)\",\"status\":\"([a-z_]+)\",\"passes\":([0-9]+)\\}");
    std::smatch match;
    ModuleResult result;
    if (std::regex_search(json, match, pattern)) {
        result.verdict = match[1].str();
        result.status = match[2].str();
        result.passes = std::stoi(match[3].str());
    }
    return result;
}

// A tested module that ended without an error: "Passed" in both maps only after a whole pass.
void ExpectVerdictFollowsPasses(const std::string& json, int slot)
{
    // `slot` is an index into kModuleSlots. The trace names the module, since callers run this
    // check in a loop over many of them.
    SCOPED_TRACE(kModuleSlots[slot].id);
    const ModuleResult module = ModuleResultOf(json, kModuleSlots[slot].id);
    const bool passed = module.passes > 0;
    EXPECT_EQ(module.status, passed ? "passed" : "no_whole_pass") << json;
    EXPECT_EQ(module.verdict, passed ? "Passed" : "No whole pass") << json;
    // The results hold the verdict twice, once in the object under the module's id and once as
    // plain text under its display name, and the two must agree.
    EXPECT_EQ(JsonText(json, kModuleSlots[slot].name), module.verdict) << json;
}

// A run that reached its finish time: whether it passed, and its exit status, follow from whether
// every enabled module finished a whole pass in it (on a busy machine a slow module may not have).
void ExpectACompletedRun(const CliResult& result)
{
    EXPECT_NE(result.out.find("\"completed\":true"), std::string::npos) << result.out;
    // Builds the expectation from the results themselves. One tested module with 0 passes is
    // enough to make it false, and then "passed" must be false, the status 3 and the message about
    // the missing pass present.
    bool everyModulePassed = true;
    for (int slot : kTestedSlots) {
        ExpectVerdictFollowsPasses(result.out, slot);
        everyModulePassed = everyModulePassed && ModuleResultOf(result.out, kModuleSlots[slot].id).passes > 0;
    }
    EXPECT_EQ(JsonPassed(result), everyModulePassed) << result.out;
    EXPECT_EQ(result.status, everyModulePassed ? 0 : 3) << result.err;
    // Two truth values are compared, so this demands the message when a module fell short and
    // forbids it when none did.
    EXPECT_EQ(result.err.find("no whole pass of") == std::string::npos, everyModulePassed) << result.err;
}

// The event numbers of the log's last run, in order, and whether its end banner closes it.
struct LoggedRun {
    // Kept in the order of the log and with repeats, so that positions can be compared to tell
    // what was logged first.
    std::vector<int> numbers;
    bool endsWithBanner = false;
};

// Cuts the log at its last start banner and reads only what follows, since the file gathers the
// runs of several commands. It has to be called right after the run of interest, before another
// command adds its own banner. Without a banner the whole text is read.
LoggedRun LastLoggedRun()
{
    const std::string log = test::ReadFile(paths::LogFilePath());
    const std::size_t start = log.rfind("* Started at ");
    LoggedRun run;
    std::istringstream lines(log.substr(start == std::string::npos ? 0 : start));
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        // An event line has a bar at index 6 and its four-digit number at indexes 8 to 11. The
        // length is tested first, so that index 8 exists, and the cast is needed because isdigit
        // is undefined for negative character values.
        if (line.size() > 8 && line[6] == '|' && std::isdigit(static_cast<unsigned char>(line[8])))
            run.numbers.push_back(std::stoi(line.substr(8, 4)));
        // getline removes the line feed only, so a blank line ending in CR LF arrives as a lone
        // "\r". Skipping both kinds lets `last` hold the last line with text, which must be the
        // end banner.
        if (!line.empty() && line != "\r")
            last = line;
    }
    run.endsWithBanner = last.find("* Ended at ") != std::string::npos;
    return run;
}

// Gives the first position, or -1 when the number is missing. Comparing with "greater than" a
// position known to be 0 or more therefore also proves that the number is there.
std::ptrdiff_t PositionOf(const std::vector<int>& numbers, int number)
{
    const auto at = std::find(numbers.begin(), numbers.end(), number);
    return at == numbers.end() ? -1 : at - numbers.begin();
}

TEST(CliDiagnose, NoTestingTimeEndsAtTheFirstTickWithTheResults)
{
    const CliResult json = RunCli({"diagnose", "--minutes", "0", "--mode", "smart", "--json"}, Hooks("short"));
    ExpectACompletedRun(json);
    EXPECT_EQ(JsonText(json.out, "Chipset"), "Not Available in Lite Edition");
    EXPECT_TRUE(std::regex_match(JsonText(json.out, "ran_for"), std::regex("00:00:0[2-6]"))) << json.out;
    EXPECT_TRUE(std::regex_match(JsonText(json.out, "speed"), std::regex("[0-9]+\\.[0-9]{2} MHz"))) << json.out;

    // What a script reads: each module's state and passes, figures as numbers.
    EXPECT_EQ(JsonNumber(json.out, "planned_seconds"), 0.0) << json.out;
    // The bounds match the pattern for "ran_for" above: a run without testing time still takes
    // about two seconds to its first tick, and up to six are allowed for a busy machine.
    EXPECT_GE(JsonNumber(json.out, "ran_seconds"), 2.0) << json.out;
    EXPECT_GT(JsonNumber(json.out, "speed_mhz"), 0.0) << json.out;
    EXPECT_GT(JsonNumber(json.out, "total_memory_bytes"), 0.0) << json.out;
    EXPECT_GT(JsonNumber(json.out, "cpu_performance_percent"), 0.0) << json.out;
    // The kernel's word on this machine's hardware: watched, every source either read or said to be
    // missing, and no error on a healthy machine.
    EXPECT_TRUE(std::regex_search(json.out, std::regex("\"hardware_errors\": ?\\{\"failed\": ?false,"))) << json.out;
    // The kernel log may or may not be readable where the tests run, so both answers are taken;
    // what must not happen is that the source goes unmentioned. The optional space after each
    // colon keeps the patterns independent of the JSON's spacing.
    EXPECT_TRUE(std::regex_search(json.out, std::regex("\"kernel_log\": ?\\{\"available\": ?(true|false)")))
        << json.out;
    EXPECT_TRUE(std::regex_search(json.out, std::regex("\"kernel_lines\": ?\\["))) << json.out;
    EXPECT_TRUE(std::regex_search(json.out, std::regex("\"summary\": ?\"(none seen|not available here)\"")))
        << json.out;
    EXPECT_TRUE(
        std::regex_match(JsonText(json.out, "started_at_iso"),
                         std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}")))
        << json.out;
    // Goes through every slot, also those without a test: these must still appear, as not
    // available and with 0 passes, so that a script finds the same set of modules in each result.
    for (const ModuleSlot& slot : kModuleSlots) {
        SCOPED_TRACE(kModuleSlots[slot.slot].id);
        const ModuleResult module = ModuleResultOf(json.out, kModuleSlots[slot.slot].id);
        EXPECT_EQ(module.verdict, JsonText(json.out, slot.name));
        if (!slot.hasTest) {
            EXPECT_EQ(module.status, "not_available");
            EXPECT_EQ(module.passes, 0);
        }
    }
    EXPECT_NE(json.err.find("stovix-cli diagnose: Testing is finished"), std::string::npos) << json.err;
    EXPECT_NE(json.err.find("Diagnostic running until "), std::string::npos) << json.err;
    EXPECT_TRUE(std::regex_search(json.err, std::regex("elapsed 00:00:0[2-6] \\| passes: Complex Matrix [0-9]+, ")))
        << json.err;

    // The text form is the printed report.
    const CliResult text = RunCli({"diagnose", "--hours", "0", "--mode", "smart"}, Hooks("short"));
    // The printed report has no field for the passes, so either ending is accepted here instead of
    // being derived as for the JSON.
    EXPECT_TRUE(text.status == 0 || text.status == 3) << text.err;
    EXPECT_NE(text.out.find("Diagnostic Results..."), std::string::npos) << text.out;
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\nQuick Sort: +\\.+ Passed\n"))) << text.out;
}

TEST(CliDiagnose, AnInjectedModuleErrorEndsTheRunWithStatusOneAndTheModulesVerdict)
{
    // `slot` is both the number given to the "wrong" hook and the index under which the module's
    // name and id are looked up. The message is the module's own error text.
    struct Case {
        int slot;
        const char* message;
    } cases[] = {
        {2, "stovix-cli diagnose: Error: QSort test failed"},
        {9, "stovix-cli diagnose: Error: MMX Failed"},
    };
    for (const Case& c : cases) {
        const std::string name = kModuleSlots[c.slot].name;
        SCOPED_TRACE(name);
        // An hour is planned at normal clock speed. The test ends soon only because the injected
        // error stops the run, which is also why "completed" must be false.
        const CliResult result = RunCli({"diagnose", "--hours", "1", "--mode", "smart", "--json"},
                                        Hooks("short,wrong=" + std::to_string(c.slot)));
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_FALSE(JsonPassed(result));
        EXPECT_EQ(JsonText(result.out, name), "Error occured in module") << result.out;
        EXPECT_EQ(ModuleResultOf(result.out, kModuleSlots[c.slot].id).status, "failed") << result.out;
        EXPECT_NE(result.out.find("\"completed\":false"), std::string::npos) << result.out;
        // Slot 3 had no error injected. A failure elsewhere must not spoil its verdict, which
        // still follows from its own passes.
        ExpectVerdictFollowsPasses(result.out, 3);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Testing is finished"), std::string::npos) << result.err;
    }
}

// The kernel counts an uncorrected memory error during the run: the run fails as after a module
// error, and every output says what the kernel reported.
TEST(CliDiagnose, AnUncorrectedHardwareErrorDuringTheRunFailsItWithStatusOne)
{
    // The first pair is the state before the run and the second the state after it, each as
    // corrected and uncorrected. Corrected errors stay at 2, so they count as 0 during the run;
    // uncorrected ones go from 0 to 1 and count as 1, the figure that the message, JSON, metrics
    // and report must repeat.
    const test::HardwareTrees trees(test::MemoryController(2, 0), test::MemoryController(2, 1));
    const CliOptions options = Hooks("short," + trees.Hooks());
    const char* message =
        "stovix-cli diagnose: The kernel reported an uncorrected hardware error during the run: "
        "memory controller (EDAC) 1 uncorrected. The run has failed.\n";
    const test::TempDir folder;
    const auto metrics = folder / "stovix.prom";

    const CliResult json =
        RunCli({"diagnose", "--hours", "1", "--mode", "smart", "--json", "--metrics-file", metrics.string()}, options);
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_NE(json.err.find(message), std::string::npos) << json.err;
    EXPECT_FALSE(JsonPassed(json));
    EXPECT_NE(json.out.find("\"completed\":false"), std::string::npos) << json.out;
    // Old errors have to be kept apart from new ones: the 2 corrected errors from before the run
    // show in "before" and "after" but not in "during_run". The changed list names only the
    // counter that moved.
    for (const char* part : {
             "\"hardware_errors\":{\"failed\":true,\"keeps_from_certificate\":true,"
             "\"summary\":\"memory controller (EDAC) 1 uncorrected\",",
             "\"edac\":{\"available\":true,"
             "\"before\":{\"corrected\":2,\"uncorrected\":0,\"throttling\":0},"
             "\"after\":{\"corrected\":2,\"uncorrected\":1,\"throttling\":0},"
             "\"during_run\":{\"corrected\":0,\"uncorrected\":1,\"throttling\":0},\"resets\":0,"
             "\"changed\":[{\"counter\":\"mc0 ue_count\",\"kind\":\"uncorrected\",\"before\":0,\"after\":1,"
             "\"during_run\":1,\"resets\":0}]}",
             "\"pcie_aer\":{\"available\":false,\"not_available\":\"not available here\"}",
         })
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;
    const std::string exposition = test::ReadFile(metrics);
    // The middle of the metric's name is left open; its labels and the value 1 are fixed.
    EXPECT_TRUE(std::regex_search(exposition, std::regex("\nstovix_hardware_errors[a-z_]*\\{source=\"edac\","
                                                         "kind=\"uncorrected\"\\} 1\n")))
        << exposition;

    // A second run is needed because --json decides the form of standard output, and one run gives
    // only one of them. It uses the same options and must fail in the same way.
    const CliResult text = RunCli({"diagnose", "--hours", "1", "--mode", "smart"}, options);
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_NE(text.err.find(message), std::string::npos) << text.err;
    EXPECT_TRUE(std::regex_search(text.out,
                                  std::regex("\nHardware errors: +\\.+ memory controller \\(EDAC\\) 1 uncorrected\n")))
        << text.out;
}

TEST(CliDiagnose, TheShippedProgramTakesNoFaultFromTheEnvironment)
{
    const test::HardwareTrees trees(test::MemoryController(0, 0), test::MemoryController(0, 1));
    // Asks for both kinds of fault, a module error and a kernel error. If the shipped program
    // obeyed either, the run would fail and one of the messages ruled out below would appear.
    CliOptions options = Hooks("wrong=9," + trees.Hooks());
    options.program = STOVIX_SHIPPED_CLI;
    const CliResult result = RunCli({"diagnose", "--hours", "0", "--mode", "smart", "--json"}, options);
    EXPECT_EQ(result.status, test::EndedRunStatus(result)) << result.err;
    // The passes are not shortened for this run, so slot 9 may lack a whole pass. That is allowed;
    // an error verdict is not.
    ExpectVerdictFollowsPasses(result.out, 9);
    EXPECT_EQ(result.err.find("MMX Failed"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("hardware error"), std::string::npos) << result.err;
}

// The parameter is the number of the signal sent. The names of the tests end in INT, TERM or HUP,
// which sigabbrev_np supplies; it is a glibc function.
class CliDiagnoseStop : public testing::TestWithParam<int> {};

TEST_P(CliDiagnoseStop, StopsTheRunCleanlyPrintsTheResultsAndSaysItDidNotComplete)
{
    // The signal waits for the line that says the run is under way. Sent earlier, it could hit the
    // program while it still reads its options, and the test would not exercise the stop of a run.
    CliOptions options = Hooks("short", test::SignalAfter("Diagnostic running until", GetParam()));
    const CliResult result = RunCli({"diagnose", "--hours", "1", "--mode", "smart", "--json"}, options);
    ASSERT_EQ(result.status, 3) << result.err;
    EXPECT_FALSE(JsonPassed(result));
    EXPECT_NE(result.out.find("\"completed\":false"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("stopping at the user's request"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("stovix-cli diagnose: the run was stopped before its planned end; it is not a pass\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("Testing is finished"), std::string::npos) << result.err;
    // A module stopped inside its first pass did not pass.
    for (int slot : kTestedSlots)
        ExpectVerdictFollowsPasses(result.out, slot);
    // The planned time stays the full 3600 seconds; only the time actually run shows that the user
    // cut it short.
    EXPECT_LT(JsonNumber(result.out, "ran_seconds"), JsonNumber(result.out, "planned_seconds")) << result.out;

    // The stop routine's end, then every module's end string, then the end banner last.
    const LoggedRun run = LastLoggedRun();
    const std::ptrdiff_t ended = PositionOf(run.numbers, 6050);
    // Has to stop the test: with -1 in `ended`, the comparison in the loop would hold for any
    // module end found anywhere in the log.
    ASSERT_GE(ended, 0);
    for (int slot : kTestedSlots) {
        SCOPED_TRACE(kModuleSlots[slot].name);
        EXPECT_GE(PositionOf(run.numbers, kModuleSlots[slot].startString), 0);
        // Later than the stop routine's end, not merely present: a module end logged too early
        // fails here, and so does a missing one, whose position is -1.
        EXPECT_GT(PositionOf(run.numbers, kModuleSlots[slot].endString), ended);
    }
    EXPECT_TRUE(run.endsWithBanner);
}

// A closed terminal or a dropped connection (SIGHUP) stops the run as Ctrl-C and SIGTERM do.
INSTANTIATE_TEST_SUITE_P(Signals, CliDiagnoseStop, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// What an 80-column terminal shows: each redraw of the progress line fits, and the line is ended
// before the next message; a terminal that understands no escape sequences gets none.
TEST(CliDiagnose, TheProgressLineFitsTheTerminalAndEndsBeforeTheNextLine)
{
    // The two kinds of terminal share the checks on width and content. They differ in whether
    // escape sequences may appear, which `escapes` states.
    const struct {
        const char* term;
        bool escapes;
    } terminals[] = {{"xterm", true}, {"dumb", false}};
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(terminal.term);
        const CliResult result = test::RunCliInTerminal({"diagnose", "--minutes", "0", "--mode", "smart", "--json"},
                                                        Hooks("short"), 80, terminal.term);
        ExpectACompletedRun(result);
        EXPECT_EQ(result.err.find("\x1b") != std::string::npos, terminal.escapes) << result.err;
        // Every redraw (what follows a carriage return up to the next line start) fits in 79 columns.
        int redraws = 0;
        // Starts at each carriage return and takes the text up to the next return or line feed, or
        // to the end of the output. That is one drawing of the progress line as the terminal
        // receives it.
        for (std::size_t at = result.err.find('\r'); at != std::string::npos; at = result.err.find('\r', at + 1)) {
            const std::size_t end = result.err.find_first_of("\r\n", at + 1);
            std::string piece = result.err.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            // ESC [ K erases the rest of the line and moves nothing, so its three bytes take up no
            // column and are removed before measuring.
            if (const std::size_t erase = piece.find("\x1b[K"); erase != std::string::npos)
                piece.erase(erase, 3);
            // One column less than the terminal has: a character in the last column can make it
            // wrap, and the next carriage return would then go back only to the start of the
            // wrapped part.
            EXPECT_LE(piece.size(), 79u) << piece;
            EXPECT_EQ(piece.rfind("00:00:0", 0), 0u) << "a redraw is the progress line: " << piece;
            ++redraws;
        }
        // Without a carriage return the loop above would check nothing and still succeed.
        EXPECT_GE(redraws, 1) << result.err;
        // The progress line is ended by a line feed before the finish message.
        EXPECT_TRUE(
            std::regex_search(result.err, std::regex("(MHz|%)(\x1b\\[K| *)\nstovix-cli diagnose: Testing is finished")))
            << result.err;
        EXPECT_EQ(result.out.front(), '{') << result.out;
    }

    // Piped: whole lines only, no carriage returns, no escape sequences.
    const CliResult piped = RunCli({"diagnose", "--minutes", "0", "--mode", "smart"}, Hooks("short"));
    EXPECT_TRUE(piped.status == 0 || piped.status == 3) << piped.err;
    // Searches for either character, the carriage return or the escape, so one check covers both.
    EXPECT_EQ(piped.err.find_first_of("\r\x1b"), std::string::npos) << piped.err;
}

// The lines of a file, without their line feeds.
std::vector<std::string> Lines(const std::filesystem::path& file)
{
    // A last line without a line feed is returned as well, so the count of lines alone does not
    // show whether the file ends properly.
    std::vector<std::string> lines;
    std::istringstream text(test::ReadFile(file));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// The seven columns without the closing line feed. The test of the file size limit adds 1 to this
// length to get the bytes the header takes in the file.
constexpr const char* kCsvHeader =
    "time,seconds,cpu_performance_percent,effective_clock_mhz,highest_temperature_celsius,events,run_id";

// The cells of a CSV row.
std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    std::istringstream text(row);
    for (std::string cell; std::getline(text, cell, ',');)
        cells.push_back(cell);
    // getline reports no cell after a final comma, so "a,b," would give two cells instead of
    // three. Splitting is at each comma, and quotes have no meaning.
    if (row.ends_with(','))
        cells.emplace_back();
    return cells;
}

TEST(CliDiagnose, CsvAndChartHoldTheTicksOfTheRun)
{
    // A testing time of 0 ends at the first tick: one row, and the stop goes with it. The zone is
    // five and a half hours east of UTC, which the row's time says.
    test::TempDir dir;
    CliOptions zone = Hooks("short");
    // In the POSIX form of TZ the sign tells how far the zone lies west, so -5:30 means east and
    // the row must show +05:30. The odd half hour also catches an offset cut down to whole hours.
    zone.environment.push_back("TZ=IST-5:30");
    // The file options are given in both accepted forms, as two words and joined with an equals
    // sign.
    const CliResult result = RunCli({"diagnose", "--minutes", "0", "--mode", "smart", "--json", "--csv",
                                     (dir / "run.csv").string(), "--chart=" + (dir / "run.svg").string()},
                                    zone);
    ASSERT_EQ(result.status, test::EndedRunStatus(result)) << result.err;
    EXPECT_EQ(JsonPassed(result), result.status == 0);
    const std::vector<std::string> rows = Lines(dir / "run.csv");
    ASSERT_EQ(rows.size(), 2u) << test::ReadFile(dir / "run.csv");
    EXPECT_EQ(rows[0], kCsvHeader);
    // Clock and temperature may be empty, since not every machine offers them; the performance
    // figure may not. The id at the end must be the one in the JSON of the same run.
    EXPECT_TRUE(std::regex_match(rows[1], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\+05:30,"
                                                     "[0-9]+\\.[0-9],[0-9]+\\.[0-9],[0-9]*,([0-9]+\\.[0-9])?,stop," +
                                                     JsonText(result.out, "run_id"))))
        << rows[1];
    // The row's time is the start ("started_at" of the results, in the same zone) plus its seconds.
    auto secondsOfDay = [](const std::string& time) {
        // Expects HH:MM:SS and picks the digits at positions 0, 3 and 6.
        return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2));
    };
    const std::vector<std::string> cells = Cells(rows[1]);
    // Character 11 of the row's time is where the time of day starts, after "YYYY-MM-DDT". Adding
    // a day before the remainder carries the difference over midnight: from 23:59:59 (86399) to
    // 00:00:01 (1) it is (1 - 86399 + 86400) % 86400 = 2.
    const int after =
        (secondsOfDay(cells[0].substr(11, 8)) - secondsOfDay(JsonText(result.out, "started_at")) + 86400) % 86400;
    // The clock texts are cut to whole seconds while the column has tenths, so they may differ by
    // up to one second.
    EXPECT_NEAR(after, std::stod(cells[1]), 1.0) << rows[1];
    EXPECT_EQ(test::Leftovers(dir.Path(), "run.csv"), std::vector<std::string>{"run.svg"});

    const std::string svg = test::ReadFile(dir / "run.svg");
    EXPECT_EQ(svg.rfind("<?xml ", 0), 0u) << svg;
    // With a single tick the path is one "M" point without a line to another, and it must still be
    // written.
    EXPECT_TRUE(std::regex_search(svg, std::regex("<path id=\"performance\"[^>]* d=\"M[0-9.]+,[0-9.]+\"/>"))) << svg;
    EXPECT_NE(svg.find("class=\"event stop\""), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    // Stopped by the user: the stop comes after the last tick, in a row without figures.
    const CliResult stopped =
        RunCli({"diagnose", "--hours", "1", "--mode", "smart", "--csv", (dir / "stopped.csv").string()},
               Hooks("short", test::SignalAfter("Diagnostic running until", SIGINT)));
    ASSERT_EQ(stopped.status, 3) << stopped.err;
    const std::vector<std::string> stoppedRows = Lines(dir / "stopped.csv");
    // At least one row besides the header, since the stop has a row of its own even when no tick
    // came before it.
    ASSERT_GE(stoppedRows.size(), 2u);
    EXPECT_EQ(stoppedRows.front(), kCsvHeader);
    // Seconds, then three empty cells, then the event: the figures are left blank and not repeated
    // from the last tick. The offset is left open here because this run takes the zone of the
    // machine.
    EXPECT_TRUE(std::regex_match(stoppedRows.back(),
                                 std::regex("[-0-9T:]{19}[-+][0-9]{2}:[0-9]{2},[0-9]+\\.[0-9],,,,stop,[-0-9a-f]{36}")))
        << stoppedRows.back();
}

TEST(CliDiagnose, FilesThatCannotBeWrittenAreNamedAndFailTheCommand)
{
    test::TempDir dir;
    // The name has spaces in it, so it must also pass through the command line and into the
    // message in one piece.
    const std::string missing = (dir / "no such folder" / "run.csv").string();
    const std::string chart = (dir / "run.svg").string();
    // `files` holds the options to add to the fixed arguments and `message` the start of what must
    // follow the command's name. The full disk case works before the run because the CSV's header
    // is written out at once.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* message;
    } cases[] = {
        {"a folder that is not there", {"--csv", missing}, "cannot write "},
        {"a chart in a folder that is not there", {"--chart", missing}, "cannot write "},
        {"one file for both", {"--csv", chart, "--chart", chart}, "--csv and --chart name the same file"},
        {"a full disk", {"--csv", "/dev/full"}, "could not write all of /dev/full: "},  // its header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"diagnose", "--minutes", "0", "--mode", "smart", "--json"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const CliResult result = RunCli(arguments, Hooks("short"));
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("stovix-cli diagnose: " + std::string(c.message)), std::string::npos) << result.err;
        // Known before the run, so none starts.
        EXPECT_EQ(result.err.find("Preparing"), std::string::npos) << result.err;
        // Not even an empty JSON object may be printed, so a script cannot take a refused command
        // for one with results.
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliDiagnose, EveryRunHasAnIdThatItsResultsMetricsAndSamplesCarry)
{
    test::TempDir dir;
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const CliResult given = RunCli(
        {"diagnose", "--minutes", "0", "--mode", "smart", "--json", "--run-id", "0F8FAD5B-D9CB-469F-A165-70867728950E",
         "--csv", (dir / "run.csv").string(), "--metrics-file", (dir / "run.prom").string()},
        Hooks("short"));
    ASSERT_EQ(given.status, test::EndedRunStatus(given)) << given.err;
    // The id must be the very first key. It was given in capitals and is expected in lower case
    // here, in the CSV and in the metrics, so that the outputs can be joined by plain comparison.
    EXPECT_EQ(given.out.rfind("{\"run_id\":\"" + id + "\",", 0), 0u) << given.out;  // in lower case
    const std::vector<std::string> rows = Lines(dir / "run.csv");
    // Asked for before the loop, which skips the header and would check nothing in a file without
    // rows.
    ASSERT_GE(rows.size(), 2u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].ends_with("," + id)) << rows[i];
    const std::string metrics = test::ReadFile(dir / "run.prom");
    EXPECT_NE(metrics.find("\nstovix_run_info{run_id=\"" + id + "\",version=\"3.3\",mode=\"smart\","),
              std::string::npos)
        << metrics;

    // Without one, each run makes a random one.
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // Two runs are compared, because a fixed id could have the right form as well. In the pattern
    // the 4 is the version digit of a random UUID and [89ab] its variant digit.
    std::string ids[2];
    for (std::string& made : ids) {
        const CliResult run = RunCli({"diagnose", "--minutes", "0", "--mode", "smart", "--json"}, Hooks("short"));
        made = JsonText(run.out, "run_id");
        EXPECT_TRUE(std::regex_match(made, uuid4)) << run.out;
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST(CliDiagnose, DurationsAreReadInTheirUnitsAndAnEndThatIsNotTodayCarriesItsDate)
{
    // Each unit occurs, with fractions too: 1.5h is 1.5 * 3600 = 5400 seconds and 0.25d is 0.25 *
    // 86400 = 21600. These come out exact, so the comparison needs no tolerance.
    const struct {
        const char* duration;
        double seconds;
    } cases[] = {{"90s", 90}, {"10m", 600}, {"1.5h", 5400}, {"3d", 259200}, {"0.25d", 21600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // Stopped as soon as the run is under way, since only the planned length is of interest.
        // Status 3 is therefore the right ending even for the three days.
        const CliResult run = RunCli({"diagnose", "--duration", c.duration, "--mode", "smart", "--json"},
                                     Hooks("short", test::SignalAfter("Diagnostic running until", SIGINT)));
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(JsonNumber(run.out, "planned_seconds"), c.seconds) << run.out;
    }
    // Three days on: the end's date comes before its time of day.
    const CliResult longRun = RunCli({"diagnose", "--duration", "3d", "--mode", "smart"},
                                     Hooks("short", test::SignalAfter("Diagnostic running until", SIGINT)));
    // Three days ahead is another date at any hour, so the test does not depend on when it runs. A
    // shorter time could end on the same day or the next.
    EXPECT_TRUE(std::regex_search(longRun.err, std::regex("\nDiagnostic running until [0-9]{4}-[0-9]{2}-[0-9]{2} "
                                                          "[0-9]{2}:[0-9]{2}:[0-9]{2}: ")))
        << longRun.err;
}

TEST(CliDiagnose, ADurationTooShortForAPassIsRefusedWithTheShortestSensibleOne)
{
    test::TempDir dir;
    std::string shortest;
    // 0.02m is 1.2 seconds; the message must quote the text as it was typed and not the converted
    // value.
    for (const std::string duration : {"0s", "1s", "2s", "0.02m"}) {
        SCOPED_TRACE(duration);
        const CliResult refused = RunCli(
            {"diagnose", "--duration", duration, "--mode", "burn-in", "--json", "--csv", (dir / "run.csv").string()},
            Hooks("short"));
        EXPECT_EQ(refused.status, 2);
        const std::string says = "stovix-cli diagnose: --duration " + duration + " is shorter than one pass of ";
        const std::size_t at = refused.err.find(says);
        // Must stop the round here, because the text after the message is cut out from this
        // position.
        ASSERT_NE(at, std::string::npos) << refused.err;
        std::smatch match;
        const std::string rest = refused.err.substr(at + says.size());
        // The anchor makes the module follow directly after "one pass of ". Which module and how
        // many processors depends on the machine, so both are left open; the last group captures
        // the duration to try.
        ASSERT_TRUE(std::regex_search(rest, match,
                                      std::regex("^(Quick Sort|Memory) \\([0-9]+ modules on [0-9]+ processors\\); "
                                                 "the shortest sensible duration is ([0-9]+s)\n")))
            << refused.err;
        // Copied out at once, because `match` refers to `rest`, which ends with this round. The
        // value of the last round is the one used after the loop.
        shortest = match[2].str();
        // Refused before the run and before its files.
        EXPECT_EQ(refused.err.find("Preparing"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "run.csv"));
    }
    // The duration named is taken, and the run goes to its end.
    const CliResult taken =
        RunCli({"diagnose", "--duration", shortest, "--mode", "burn-in", "--json"}, Hooks("short,clock=10"));
    // The advice has to hold: a run of exactly the named length reaches its end. The clock hook at
    // 10 lets it pass in about a tenth of the time.
    ExpectACompletedRun(taken);
    // stod stops at the unit, so "12s" is read as 12.
    EXPECT_EQ(JsonNumber(taken.out, "planned_seconds"), std::stod(shortest)) << taken.out;
}

// A file that cannot be written whole (here: a limit on the size of files, as a full disk does)
// is not left behind half-written, and one that was there before stays as it was. Standard error
// goes to a terminal and standard output to /dev/null, where the limit does not reach.
TEST(CliDiagnose, AFileIsWrittenWholeOrNotAtAll)
{
    // One byte more than the text, for the line feed. With 8 bytes added, the limit below lets the
    // header through and cuts into the first row.
    const std::size_t header = std::string(kCsvHeader).size() + 1;
    // `limit` decides where writing fails: 16 bytes is less than the header, which is written
    // before the run, while the other two fail once the run has started. `runs` states which is
    // expected.
    struct Case {
        const char* name;
        const char* option;
        const char* file;
        rlim_t limit;
        bool runs;  // the failure comes after the run started
    } cases[] = {
        {"the CSV's header", "--csv", "run.csv", 16, false},
        {"the CSV's first row", "--csv", "run.csv", header + 8, true},
        {"the chart", "--chart", "run.svg", 1000, true},
    };
    // The settings stored once beforehand, so that the runs under the limit need not store them.
    const test::TempDir settings;
    CliOptions options = Hooks("short", test::SettingsIn(settings.Path()));
    // This run is made without a limit and stores the settings. Checking that it had no trouble
    // doing so keeps a failure to write them from being mistaken for the failure under test.
    ASSERT_EQ(RunCli({"diagnose", "--minutes", "0", "--mode", "smart"}, options).err.find("Failed to write"),
              std::string::npos);
    options.outputTo = "/dev/null";
    for (const Case& c : cases) {
        // Every limit is tried twice, because the two promises differ: a new file must not appear
        // at all, and an existing one must keep its content.
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", over an existing file" : ""));
            test::TempDir dir;
            const auto file = dir / c.file;
            if (existing)
                std::ofstream(file) << "kept\n";
            CliResult result;
            {
                // The inner block confines the limit to this one run. It is over before the checks
                // below, and `result` is declared outside so that it outlives the block.
                const test::FileSizeLimit limit(c.limit);
                result = test::RunCliInTerminal(
                    {"diagnose", "--minutes", "0", "--mode", "smart", c.option, file.string()}, options, 200, "dumb");
            }
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_NE(
                result.err.find("stovix-cli diagnose: could not write all of " + file.string() + ": File too large"),
                std::string::npos)
                << result.err;
            // "Preparing" must appear exactly when the case says that the run starts, so a header
            // that fails only later would be noticed.
            EXPECT_EQ(result.err.find("Preparing") != std::string::npos, c.runs) << result.err;
            EXPECT_EQ(std::filesystem::exists(file), existing);
            if (existing) {
                EXPECT_EQ(test::ReadFile(file), "kept\n");
            }
            // The partly written text must not stay under another name either.
            EXPECT_EQ(test::Leftovers(dir.Path(), c.file), std::vector<std::string>{});
        }
    }
}

TEST(CliDiagnose, BadOptionsAreRefusedBeforeAnythingRuns)
{
    // The messages are parts of the full line, so one row can fix the complete text of a rule and
    // the others just its start. The upper bounds agree with each other: 600000 minutes are 10000
    // hours, and 417d is 417 * 24 = 10008 hours, just over.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--hours", "-1"}, "--hours takes a number from 0 to 10000"},
        {{"--hours", "six"}, "--hours takes a number from 0 to 10000"},
        {{"--hours", "nan"}, "--hours takes a number from 0 to 10000"},
        {{"--hours", "10001"}, "--hours takes a number from 0 to 10000"},
        {{"--minutes", "1e9"}, "--minutes takes a number from 0 to 600000"},
        {{"--hours", "1", "--minutes", "5"}, "--hours and --minutes exclude each other"},
        {{"--duration", "2h", "--hours", "2"}, "--duration and --hours exclude each other"},
        {{"--minutes", "5", "--duration", "5m"}, "--duration and --minutes exclude each other"},
        {{"--duration", "90"}, "--duration takes a number and a unit: s, m, h or d (e.g. 90s, 10m, 1.5h, 3d)"},
        {{"--duration", "1.5x"}, "--duration takes a number and a unit"},
        {{"--duration", "-5m"}, "--duration takes a number and a unit"},
        {{"--duration", "1e3h"}, "--duration takes a number and a unit"},
        {{"--duration", ".5h"}, "--duration takes a number and a unit"},
        {{"--duration", "1.h"}, "--duration takes a number and a unit"},
        {{"--duration", "nanh"}, "--duration takes a number and a unit"},
        {{"--duration", "5 m"}, "--duration takes a number and a unit"},
        {{"--duration", "1h30m"}, "--duration takes a number and a unit"},
        {{"--duration", "10001h"}, "at most 10000h"},
        {{"--duration", "417d"}, "at most 10000h"},
        {{"--duration="}, "--duration takes a number and a unit"},
        {{"--run-id", "run-1"}, "--run-id takes a UUID (such as 0f8fad5b-d9cb-469f-a165-70867728950e), not 'run-1'"},
        {{"--run-id", "{0f8fad5b-d9cb-469f-a165-70867728950e}"}, "--run-id takes a UUID"},
        {{"--run-id="}, "--run-id takes a UUID"},
        {{"--mode", "fast"}, "unknown mode 'fast' (modes: smart, burn-in, custom)"},
        {{"--hours"}, "option --hours needs a value"},
        {{"now"}, "unexpected argument 'now'"},
        // Standard output carries the results: "-" names no file.
        {{"--csv", "-"}, "--csv needs a file name ('-' is not standard output here: that carries the results)"},
        {{"--chart=-"}, "--chart needs a file name ('-' is not standard output here"},
        {{"--metrics-file", "-"}, "--metrics-file needs a file name ('-' is not standard output here"},
        {{"--certify", "-"}, "--certify needs a file name ('-' is not standard output here"},
        {{"--csv="}, "--csv needs a file name"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"diagnose"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // No hooks are given: every row has to be refused while the options are read, so no pass
        // is run that would need shortening.
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Preparing"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // A "-" taken for a file name would have left a file of that name in the working directory.
    EXPECT_FALSE(std::filesystem::exists("-"));
}

}  // namespace
}  // namespace stovix
