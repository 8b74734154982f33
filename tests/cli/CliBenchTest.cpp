/*
 * Runs the bench command of stovix-cli and checks its exit status, its figures on standard output
 * and its notes and progress on standard error. JSON results pass through ParseFigures, which
 * insists on the exact shape, and then mostly through ExpectFiguresOf, which compares the keys
 * with kKeys and asks for a number or null by set. kKeys is the order shared by the JSON, text,
 * repeats and spread checks, so a new kernel must go into it at its output position. Tests about
 * stored settings give the program a temporary folder of their own.
 */
#include "cli/CliRun.h"
#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/ProcessorInfo.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sched.h>

namespace stovix {
namespace {

using test::RunCli;

// Every figure key, in the order the output must give them.
const std::vector<std::string> kKeys = {
    "int_add",   "int_sub",   "int_mul",   "int_div",  "fp_add",    "fp_sub",   "fp_mul",   "fp_div",
    "mmx_add",   "mmx_sub",   "mmx_mul",   "sse_add",  "sse_sub",   "sse_mul",  "sse_div",  "3dnow_add",
    "3dnow_sub", "3dnow_mul", "3dnow_div", "mem_read", "mem_write", "mem_copy", "mem_move",
};

// An empty value stands for null, a kernel that did not run; a figure of 0 stays a value and fails
// ExpectFiguresOf.
struct Figure {
    std::string key;
    std::optional<long> value;
};

// The figures of `{"figures":{...},...}`, in their order; a failure when the text has another shape.
std::vector<Figure> ParseFigures(const std::string& out)
{
    // The capture cannot leave the figures object, as braces are excluded; the .* after it skips
    // members such as repeats and spread, but no line break. regex_match needs the whole text to
    // fit, so a second line after the object is refused too.
    static const std::regex whole(
        R"(^\{"figures":\{([^{}]*)\},.*"units":\{[^}]*\},"precision":[1-3],"completed":(true|false)\}\n$)");
    // The match takes the comma along, so the next entry must begin exactly where this one ended.
    // Whole numbers and null fit; 12.5 does not.
    static const std::regex entry(R"re("([a-z0-9_]+)":(null|-?[0-9]+)(,|$))re");
    std::smatch match;
    if (!std::regex_match(out, match, whole)) {
        ADD_FAILURE() << "not a figures object: " << out;
        return {};
    }
    // A copy with a name: the iterator below keeps pointing into it, so a temporary would be gone
    // by the first step.
    const std::string body = match[1];
    std::vector<Figure> figures;
    std::size_t consumed = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it) {
        // The iterator searches ahead and would step over bad text in silence. In
        // "int_add":12,"int_sub":x,"int_mul":7 the first match ends at 13, the next is found at
        // 25, and 25 against 13 reports the gap.
        EXPECT_EQ(static_cast<std::size_t>(it->position()), consumed) << "stray text in " << body;
        consumed = static_cast<std::size_t>(it->position() + it->length());
        figures.push_back({(*it)[1], (*it)[2] == "null" ? std::nullopt : std::optional(std::stol((*it)[2]))});
    }
    // Bad text at the end gives no further match and so never reaches the check in the loop.
    EXPECT_EQ(consumed, body.size()) << body;
    return figures;
}

// A key belongs to a set when it starts with the set's name and an underscore: int_div is in int.
// rfind with position 0 tries the start alone, and an empty list matches nothing.
bool InSets(const std::string& key, const std::vector<std::string>& sets)
{
    for (const std::string& set : sets)
        if (key.rfind(set + "_", 0) == 0)
            return true;
    return false;
}

// Every key in order; a positive figure for the kernels of `ran`, null for all others.
void ExpectFiguresOf(const std::string& out, const std::vector<std::string>& ran)
{
    const std::vector<Figure> figures = ParseFigures(out);
    std::vector<std::string> keys;
    for (const Figure& figure : figures)
        keys.push_back(figure.key);
    // Comparing the whole lists finds a missing, doubled or misplaced key at once, and also the
    // empty list that ParseFigures returns for text of another shape.
    EXPECT_EQ(keys, kKeys);
    for (const Figure& figure : figures) {
        if (InSets(figure.key, ran)) {
            EXPECT_TRUE(figure.value && *figure.value > 0) << figure.key << " in " << out;
        } else {
            EXPECT_FALSE(figure.value) << figure.key << " in " << out;
        }
    }
}

// Neither the order of the names nor a name given twice matters: fp,int fills both sets, and
// int,int is accepted as int alone.
TEST(CliBench, JsonGivesTheFiguresOfTheSetsRunAndNullForTheRest)
{
    struct Case {
        std::string sets;
        std::vector<std::string> ran;
    } cases[] = {
        {"int", {"int"}},
        {"fp,int", {"int", "fp"}},
        {"int,int", {"int"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        const auto result = RunCli({"bench", "--json", "--precision", "1", "--sets", c.sets});
        ASSERT_EQ(result.status, 0) << result.err;
        ExpectFiguresOf(result.out, c.ran);
    }
}

TEST(CliBench, TextGivesEachKernelUnderItsGroupWithProgressOnStandardError)
{
    const auto result = RunCli({"bench", "--precision=1", "--sets=int"});
    ASSERT_EQ(result.status, 0) << result.err;

    // One line per kernel in the tab's order: a figure and its unit, or "-" for one not run.
    const std::regex measured(R"(  \S+ \.+ +[0-9]+ M instructions/s)");
    const std::regex notRun(R"(  \S+ \.+ +- \(not run\))");
    std::vector<std::string> lines;
    std::istringstream text(result.out);
    // Kernel lines are told from titles by their two leading spaces, so line i belongs to
    // kKeys[i].
    for (std::string line; std::getline(text, line);)
        if (line.rfind("  ", 0) == 0)
            lines.push_back(line);
    // Ends the test on a wrong count, because the loop indexes kKeys by line and would run past
    // its end.
    ASSERT_EQ(lines.size(), kKeys.size()) << result.out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], kKeys[i].rfind("int_", 0) == 0 ? measured : notRun))
            << kKeys[i] << ": " << lines[i];
    for (const char* title : {"Integer benchmarks", "Floating-point benchmarks", "MMX/MMX+ benchmarks",
                              "SSE/SSE2 benchmarks", "3DNow!/3DNow!+ benchmarks", "Memory benchmarks"})
        EXPECT_NE(result.out.find(std::string(title) + "\n"), std::string::npos) << title;
    EXPECT_NE(result.out.find("  Read ................. "), std::string::npos);

    EXPECT_EQ(result.out.find("Benchmarking"), std::string::npos);
    // The counter in these steps runs over the kernels chosen, 4 for int, not over all 23 of
    // kKeys.
    std::size_t at = 0;
    for (const char* step : {"[1/4] Benchmarking  Integer -> Addition", "[2/4] Benchmarking  Integer -> Subtraction",
                             "[3/4] Benchmarking  Integer -> Multiplication", "[4/4] Benchmarking  Integer -> Division",
                             "Benchmark pass 2 of 3: every kernel again, each keeping its best figure\n",
                             "Benchmark pass 3 of 3: every kernel again, each keeping its best figure\n"}) {
        // Each search starts where the last step was found, which checks the order too. After a
        // miss `at` is npos, so the steps behind it fail as well.
        at = result.err.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << " in order in\n" << result.err;
    }
}

// A settings folder whose store holds the program's key with `values` (registry export lines).
void WriteSettings(const test::TempDir& folder, const std::string& values)
{
    std::ofstream(folder / "registry.reg")
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
        << values;
}

// The other four sets are stored as off, so what runs comes from the two flags or from the
// options. The precision is not checked here, which lets a test store one out of range.
std::string StoredSets(bool intBench, bool fpBench, int precision)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "\"IntBench\"=dword:%08x\r\n\"FPBench\"=dword:%08x\r\n\"MMXBench\"=dword:00000000\r\n"
                  "\"SSEBench\"=dword:00000000\r\n\"3DNowBench\"=dword:00000000\r\n\"MemBench\"=dword:00000000\r\n"
                  "\"Precision\"=dword:%08x\r\n",
                  intBench ? 1 : 0, fpBench ? 1 : 0, precision);
    return text;
}

// An option replaces just its own setting: with fp and precision 2 stored, --sets int runs int and
// keeps precision 2. A stored precision of 9 falls back to low accuracy, level 1, rather than to
// the nearest valid level, 3.
TEST(CliBench, StoredSettingsDecideWhatTheOptionsLeaveOpen)
{
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> options;
        std::vector<std::string> ran;
        const char* precision;
    } cases[] = {
        {"stored only", StoredSets(true, false, 3), {}, {"int"}, "Precision: High accuracy/Low speed"},
        {"precision given",
         StoredSets(true, false, 3),
         {"--precision", "1"},
         {"int"},
         "Precision: Low accuracy/High speed"},
        {"sets given",
         StoredSets(false, true, 2),
         {"--sets", "int"},
         {"int"},
         "Precision: Medium accuracy/Medium speed"},
        {"stored precision out of range",
         StoredSets(true, false, 9),
         {},
         {"int"},
         "Precision: Low accuracy/High speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir config;
        WriteSettings(config, c.stored);
        std::vector<std::string> arguments = {"bench", "--json"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = RunCli(arguments, test::SettingsIn(config.Path()));
        ASSERT_EQ(result.status, 0) << result.err;
        ExpectFiguresOf(result.out, c.ran);
        EXPECT_NE(result.err.find(c.precision), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("registery"), std::string::npos) << "the settings were read: " << result.err;
    }
}

// Both runs share one folder: the first finds no store and creates it, the second must find it and
// stay quiet about it.
TEST(CliBench, TheFirstRunWithoutStoredSettingsWritesTheDefaultsAndSaysWhereOnce)
{
    test::TempDir config;
    const auto first = RunCli({"bench", "--json", "--sets", "int"}, test::SettingsIn(config.Path()));
    ASSERT_EQ(first.status, 0) << first.err;
    ExpectFiguresOf(first.out, {"int"});
    const std::string note = "stovix-cli bench: note: no settings were stored yet; the defaults were written to " +
                             (config / "registry.reg").string() + "\n";
    EXPECT_NE(first.err.find(note), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("Error"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("Precision: Low accuracy/High speed"), std::string::npos) << first.err;
    // The program writes the value as four bytes, lowest first, which is 1; the settings in the
    // tests above use the dword form.
    EXPECT_NE(test::ReadFile(config / "registry.reg").find("\"Precision\"=hex:01,00,00,00"), std::string::npos);

    const auto second = RunCli({"bench", "--json", "--sets", "int"}, test::SettingsIn(config.Path()));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("note:"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("Error"), std::string::npos) << second.err;
}

TEST(CliBench, JsonSaysThePrecisionTheUnitsAndThatTheRunCompleted)
{
    const auto result = RunCli({"bench", "--json", "--sets", "int", "--precision", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(R"("units":{"int":"M instructions/s","fp":"M instructions/s","mmx":"M instructions/s",)"
                              R"("sse":"M instructions/s","3dnow":"M instructions/s","mem":"MB/s"},"precision":2,)"
                              R"("completed":true})"),
              std::string::npos)
        << result.out;
}

TEST(CliBench, SetsTheProcessorCannotRunAreSkippedAndSaidSo)
{
    BuildProcessorInfo({});
    const ProcessorInfo& cpu = TheProcessorInfo();
    const struct {
        const char* set;
        bool runs;
    } sets[] = {{"mmx", cpu.hasMMX}, {"sse", cpu.sseUsable}, {"3dnow", cpu.has3DNow}};

    // Skipping is no failure: the status stays 0 even when none of the three sets can run, and
    // then all figures are null.
    const auto result = RunCli({"bench", "--json", "--sets", "mmx,sse,3dnow"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> ran;
    for (const auto& set : sets) {
        const std::string notice = std::string("the ") + set.set + " set is skipped";
        // Comparing the two truth values checks both directions: a notice for a set that cannot
        // run, and none for one that can.
        EXPECT_EQ(result.err.find(notice) != std::string::npos, !set.runs) << set.set << "\n" << result.err;
        if (set.runs)
            ran.push_back(set.set);
    }
    ExpectFiguresOf(result.out, ran);
}

// The members of the JSON object `name` of `out`, as key and value texts in their order.
std::vector<std::pair<std::string, std::string>> Members(const std::string& out, const std::string& name)
{
    const std::regex object("\"" + name + R"(":\{([^{}]*)\})");
    // A value is whatever stands before the next comma, so decimals and null come through as text
    // for the caller to check.
    static const std::regex member(R"re("([a-z0-9_]+)":([^,]*))re");
    std::smatch match;
    std::vector<std::pair<std::string, std::string>> members;
    if (!std::regex_search(out, match, object)) {
        ADD_FAILURE() << "no object " << name << " in " << out;
        return members;
    }
    const std::string body = match[1];
    for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it)
        members.emplace_back((*it)[1], (*it)[2]);
    return members;
}

TEST(CliBench, JsonGivesEachFiguresRepeatsAndSpreadAndTheProcessorUsed)
{
    struct Case {
        std::vector<std::string> options;
        int repeats;   // of every kernel that ran
        bool atLeast;  // or more: on a fast machine five repeats do not fill a kernel's window
    } cases[] = {
        {{"--repeat", "2"}, 2, false},
        {{"--repeat=1"}, 1, false},
        {{}, 5, true},
    };
    // The processors the calling thread may use. A process started from it inherits this mask, so
    // the program must have picked from it.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"bench", "--json", "--sets", "mem"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = RunCli(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        ExpectFiguresOf(result.out, {"mem"});

        const auto repeats = Members(result.out, "repeats");
        const auto spread = Members(result.out, "spread");
        ASSERT_EQ(repeats.size(), kKeys.size()) << result.out;
        ASSERT_EQ(spread.size(), kKeys.size()) << result.out;
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            SCOPED_TRACE(kKeys[i]);
            EXPECT_EQ(repeats[i].first, kKeys[i]);
            EXPECT_EQ(spread[i].first, kKeys[i]);
            const bool ran = InSets(kKeys[i], {"mem"});
            if (!ran) {
                EXPECT_EQ(repeats[i].second, "null");
                EXPECT_EQ(spread[i].second, "null");
                continue;
            }
            if (c.atLeast) {
                EXPECT_GE(std::stoi(repeats[i].second), c.repeats);
            } else {
                EXPECT_EQ(repeats[i].second, std::to_string(c.repeats));
            }
            // Four decimals and nothing else; the test stops here on other text, since stod would
            // throw or read part of it.
            ASSERT_TRUE(std::regex_match(spread[i].second, std::regex(R"([0-9]+\.[0-9]{4})"))) << spread[i].second;
            EXPECT_GE(std::stod(spread[i].second), 1.0);
            // A single repeat has nothing to differ from, and no difference is written as 1.0000,
            // not 0.
            if (c.repeats == 1) {
                EXPECT_EQ(spread[i].second, "1.0000");
            }
        }

        // The processor is one the program may use, and standard error names it as well.
        std::smatch processor;
        ASSERT_TRUE(std::regex_search(result.out, processor, std::regex(R"("processor":([0-9]+)[,}])"))) << result.out;
        EXPECT_TRUE(CPU_ISSET(std::stoi(processor[1]), &allowed)) << processor[1];
        // The line break ends the number, so processor 1 is not found in a line about processor
        // 12.
        EXPECT_NE(result.err.find("Benchmark thread held on processor " + std::string(processor[1]) + "\n"),
                  std::string::npos)
            << result.err;
    }
}

class CliBenchStop : public testing::TestWithParam<int> {};

TEST_P(CliBenchStop, EndsAfterTheKernelUnderWayWithTheFiguresSoFar)
{
    // Once the second kernel has started the first one's figure is known; the whole run takes
    // far longer than the signal needs to arrive.
    const auto result =
        RunCli({"bench", "--json", "--precision", "3", "--sets", "int,fp,mem"}, test::SignalAfter("[2/", GetParam()));
    ASSERT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.out.find("\"completed\":false}"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("stovix-cli bench: stopped"), std::string::npos) << result.err;
    // The three sets hold 12 kernels; a counter that reached 11 would mean that the run went on
    // after the signal.
    EXPECT_EQ(result.err.find("[11/"), std::string::npos) << result.err;

    const std::vector<Figure> figures = ParseFigures(result.out);
    ASSERT_EQ(figures.size(), kKeys.size()) << result.out;
    EXPECT_TRUE(figures[0].value) << "the first kernel had finished: " << result.out;
    EXPECT_FALSE(figures.back().value) << result.out;
    // What ran is a leading part of the run order, without gaps.
    bool gap = false;
    for (const Figure& figure : figures) {
        // Sets not asked for are null anyway and would count as a gap before the mem figures.
        if (!InSets(figure.key, {"int", "fp", "mem"}))
            continue;
        EXPECT_FALSE(gap && figure.value) << figure.key << " measured after a kernel that was not: " << result.out;
        // Stays true once set: with 120, null, 80 the second figure opens the gap and the third
        // fails the check.
        gap = gap || !figure.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliBenchStop, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// The cases take the limits from both sides (0 and 4 for 1 to 3, 0 and 101 for 1 to 100), a number
// with trailing text such as 2x, and empty names in the middle, at the end and as the whole list.
// Set names are matched by case.
TEST(CliBench, BadOptionsAreRefusedBeforeAnythingRuns)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--precision", "0"}, "--precision takes a whole number from 1 to 3"},
        {{"--precision", "4"}, "--precision takes a whole number from 1 to 3"},
        {{"--precision", "high"}, "--precision takes a whole number from 1 to 3"},
        {{"--precision", "2x"}, "--precision takes a whole number from 1 to 3"},
        {{"--precision"}, "option --precision needs a value"},
        {{"--sets", "int,x87"}, "unknown benchmark set 'x87'"},
        {{"--sets", "INT"}, "unknown benchmark set 'INT'"},
        {{"--sets", "int,,fp"}, "--sets has an empty set name"},
        {{"--sets", ""}, "--sets has an empty set name"},
        {{"--sets", "int,"}, "--sets has an empty set name"},
        {{"--repeat", "0"}, "--repeat takes a whole number from 1 to 100"},
        {{"--repeat", "101"}, "--repeat takes a whole number from 1 to 100"},
        {{"--repeat", "-3"}, "--repeat takes a whole number from 1 to 100"},
        {{"--json=1"}, "unknown option --json=1"},
        {{"--fast"}, "unknown option --fast"},
        {{"now"}, "unexpected argument 'now'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"bench"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = RunCli(arguments);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string("stovix-cli bench: ") + c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Benchmarking"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace stovix
