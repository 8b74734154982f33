/*
 * Drives the commands other than a full diagnostic from outside and judges them by exit status,
 * standard output and standard error. Recorded processor dumps, found through Dump, give output
 * that can be compared word for word, while tests on the live machine check only labels and form.
 * Across the tests the status carries a fixed meaning: 0 for success, 1 for a file or output that
 * fails, 2 for a wrong command line. The usage errors are a table of UsageCase rows, run one by
 * one through CliUsageTest.
 */
#include "cli/CliRun.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace stovix {
namespace {

using test::RunCli;

// The data folder comes from the build as a macro. `name` may contain a subfolder, as
// "damaged/slow-cpuid-dump.txt" does.
std::string Dump(const char* name)
{
    return std::string(STOVIX_TEST_DATA_DIR) + "/cpuid/" + name;
}

TEST(CliCpuid, JsonOfARecordedAthlon)
{
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")});
    ASSERT_EQ(result.status, 0) << result.err;
    // Each fragment spans several neighbouring keys, so the order of the keys is fixed along with
    // their values. A new key placed between two of them breaks the match.
    const char* expected[] = {
        R"("total":1,"available":1,"family":6,"model":1,"stepping":2,"type":0,"vendor":1,"vendor_name":"AMD")",
        R"("name":"AMD-K7(tm) Processor","code":205,"serial":"Not Available","clock_mhz":null)",
        R"("has_mmx":true,"sse_usable":false,"has_3dnow":true)",
        R"("l2":{"size":"512 KB","associativity":"2 ways","line":"64 Bytes",)",
        R"("code_execution":{"pentium":true,"pentium_ii":true,"pentium_iii":false,"pentium_4":false,"athlon":true})",
    };
    for (const char* part : expected)
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    EXPECT_EQ(result.out.front(), '{');
    // The output has to end with the closing brace and one line feed, so nothing may be printed
    // after the JSON object.
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n");
}

// The processor is whatever machine runs the test, so labels and units are checked but no values.
// The exact text is left to the tests that read a recorded dump.
TEST(CliCpuid, LiveProcessorAsText)
{
    const auto result = RunCli({"cpuid"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Running clock speed(estimated)  ... "), std::string::npos);
    EXPECT_NE(result.out.find(" MHz"), std::string::npos);
    EXPECT_NE(result.out.find("Will execute Pentium code"), std::string::npos);
    EXPECT_NE(result.out.find("Level 3 cache: "), std::string::npos);
    EXPECT_NE(result.out.find("Display family "), std::string::npos);
    // Every x86-64 processor reports long mode.
    EXPECT_NE(result.out.find("\nOther instruction sets:\n  "), std::string::npos);
    EXPECT_NE(result.out.find(" lm"), std::string::npos);
    // The list wraps within 80 columns.
    std::istringstream lines(result.out.substr(result.out.find("\nOther instruction sets:\n")));
    // The stream begins at the line feed before the heading. The first read therefore yields an
    // empty line and the second the heading, and the loop then measures the list up to the blank
    // line that closes it.
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    for (; std::getline(lines, line) && !line.empty();)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST(CliCpuid, TextOfARecordedProcessorWrapsItsInstructionSets)
{
    const auto result = RunCli({"cpuid", "--dump", Dump("intel-core-i7-2600.txt")});
    ASSERT_EQ(result.status, 0) << result.err;
    // Model 10 and display model 42 describe the same chip: the extended model 2 counts sixteen
    // each, and 2 * 16 + 10 = 42. The first line of the instruction list is 78 characters long
    // with its indent; " rdtscp" would make it 85, past the 80 columns, so it opens the next line.
    const char* expected[] = {
        "Signature  ...................................... Family 6 Model 10 Stepping 7\n"
        "                                                  Display family 6 Model 42\n",
        "Level 3 cache: ..................... 8192 KB      16 ways        64 Bytes\n",
        "\nOther instruction sets:\n"
        "  fxsr ht sse3 pclmulqdq ssse3 cx16 sse4_1 sse4_2 popcnt aes xsave avx lahf_lm\n"
        "  rdtscp lm\n\nCode execution:\n",
    };
    for (const char* part : expected)
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    // This dump has none of the listed extensions, and the section must say so instead of ending
    // in an empty line.
    const auto pentium = RunCli({"cpuid", "--dump", Dump("intel-pentium.txt")});
    EXPECT_NE(pentium.out.find("\nOther instruction sets:\n  (none)\n"), std::string::npos) << pentium.out;
}

// The texts stay for people and the numbers stand beside them for programs: "512 KB" is also 512 *
// 1024 = 524288 bytes. Where the text says "Not Available" the number is null and not 0, so a
// missing cache cannot be taken for an empty one.
TEST(CliCpuid, JsonGivesNumbersBesideTheTexts)
{
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")});
    ASSERT_EQ(result.status, 0) << result.err;
    const char* expected[] = {
        R"("extended_family":0,"extended_model":0,"display_family":6,"display_model":1,)",
        R"("l3":{"size":"Not Available","associativity":"Not Available","line":"Not Available","size_bytes":null,)"
        R"("associativity_ways":null,"fully_associative":false,"line_bytes":null})",
        R"("instruction_sets":["fxsr","mmxext","3dnowext","3dnow"],"code_execution":)",
        R"("l2":{"size":"512 KB","associativity":"2 ways","line":"64 Bytes","size_bytes":524288,)"
        R"("associativity_ways":2,"fully_associative":false,"line_bytes":64})",
        R"({"key":"cpuid","label":"CPUID)",
        R"({"key":"sse2","label":"Streaming SIMD Extensions2)",
    };
    for (const char* part : expected)
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
}

// One line per failed file, with the system's reason.
TEST(CliFiles, AFileThatCannotBeReadIsOneLineWithTheReason)
{
    test::TempDir dir;
    const std::string missing = (dir / "missing.txt").string();
    const std::string notADump = (dir / "note.txt").string();
    std::ofstream(notADump) << "not a dump\n";
    const std::string longLine = (dir / "long-line.txt").string();
    std::ofstream(longLine) << "CPU 0:\n" << std::string(1 << 20, '0') << "\n";
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"cpuid", "--dump", missing}, "stovix-cli cpuid: " + missing + ": No such file or directory\n"},
        {{"cpuid", "--dump", dir.Path().string()}, "stovix-cli cpuid: " + dir.Path().string() + ": Is a directory\n"},
        {{"cpuid", "--dump", notADump},
         "stovix-cli cpuid: " + notADump + ": holds no processor's 'cpuid -r' section\n"},
        {{"cpuid", "--dump", longLine}, "stovix-cli cpuid: " + longLine + ": line 2 is longer than 4096 characters\n"},
        {{"cert", "show", missing}, "stovix-cli cert show: " + missing + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 1);
        // Compared for equality, not searched: a second line or a different prefix on standard
        // error fails the case.
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.out, "");
    }
}

// Results that cannot be written are an error, never a silent success.
TEST(CliOutput, AFullDeviceIsAnErrorWithExitStatusOne)
{
    // /dev/full accepts being opened and fails writes with "No space left on device", so the loss
    // shows up only when the output is written out. The list mixes long and short outputs, since a
    // short one may sit in a buffer until the program ends.
    const std::vector<std::string> commands[] = {
        {"cpuid", "--json"},
        {"cpuid", "--dump", Dump("amd-athlon.txt")},
        {"identity"},
        {"bench", "--json", "--sets", "int"},
        {"diagnose", "--minutes", "0", "--mode", "smart"},
        {"--version"},
    };
    for (const auto& arguments : commands) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        test::CliOptions options;
        options.outputTo = "/dev/full";
        options.environment = {"STOVIX_CLI_TEST_HOOKS=short"};  // the diagnostic's passes in milliseconds
        const auto result = RunCli(arguments, options);
        EXPECT_EQ(result.status, 1);
        // The first word stands in the message even when it is an option: the last case expects
        // "stovix-cli --version: standard output: ...".
        const std::string command = arguments.front();
        EXPECT_NE(result.err.find("stovix-cli " + command + ": standard output: No space left on device\n"),
                  std::string::npos)
            << result.err;
    }
}

TEST(CliVersion, BothProgramsNameThemselvesAndTheirVersion)
{
    const auto result = RunCli({"--version"});
    EXPECT_EQ(result.status, 0);
    // regex_match covers the whole output, so it must be a single line with a version of two or
    // three numbers.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("stovix-cli [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(CliIdentity, JsonHasTheFourTexts)
{
    const auto result = RunCli({"identity", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The network address is searched without an opening quote after the colon, so its value need
    // not be a string. The other three must be strings, though they may be empty.
    for (const char* key : {"\"network_address\":", "\"volume_serial\":\"", "\"os_name\":\"", "\"total_memory\":\""})
        EXPECT_NE(result.out.find(key), std::string::npos) << key;
}

TEST(CliSession, AnUnwritableLogFolderIsSaidOnceOnStandardErrorAndTheCommandStillRuns)
{
    test::TempDir dir;
    // A plain file stands where a parent folder would be needed. Creating "state" below it fails
    // for every user, which a folder without write permission would not guarantee when the tests
    // run as root.
    std::ofstream(dir / "plain-file") << "x";
    const std::filesystem::path folder = dir / "plain-file" / "state";
    test::CliOptions options;
    options.environment = {"STOVIX_DRIVE_C=" + folder.string()};
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.front(), '{');
    const std::string expected = "stovix-cli: The log file " + (folder / "SVX.Log").string() + " cannot be written (";
    // rfind from position 0 can match only at the very start, so the complaint must come first;
    // the count below then makes it the only line.
    EXPECT_EQ(result.err.rfind(expected, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST(CliCpuid, TheSlowDumpFoundByFuzzingIsDecodedAtOnce)
{
    // Claims four million standard leaves; reading them all took seconds, larger claims minutes.
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("damaged/slow-cpuid-dump.txt")});
    // The damaged dump is not refused: it must still decode to JSON with status 0.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.front(), '{');
}

TEST(CliHelp, EveryHelpFitsAnEightyColumnTerminal)
{
    const std::vector<std::vector<std::string>> helps = {
        {"--help"},          {"cpuid", "--help"}, {"identity", "--help"},
        {"bench", "--help"}, {"cert", "--help"},  {"diagnose", "--help"}};
    for (const std::vector<std::string>& arguments : helps) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const auto result = RunCli(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_FALSE(result.out.empty());
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            // Columns, not bytes: the CSV's "°C" is two bytes in one column.
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            // In UTF-8 a continuation byte has 10 as its top two bits, and those are left out of
            // the count. The degree sign is C2 B0: C2 & C0 is C0 and counts, B0 & C0 is 80 and
            // does not, which makes one column. Staying below 80 keeps the last column free.
            EXPECT_LT(columns, 80) << line;
        }
    }
}

// `name` becomes the end of the test's name, so it must be unique and made of letters and digits
// only. An empty `message` is found in any text, so a row without one checks just the status.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message = "";  // a part of standard error
};

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, ExitStatus)
{
    const auto result = RunCli(GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

// A new rule for the command line needs one more row here and no code. The rows cover the
// program's own level (no command, unknown command or option) as well as errors inside a command,
// whose message then starts with that command's name.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliUsageTest,
    testing::Values(UsageCase{"NoCommand", {}, 2, "Usage: stovix-cli COMMAND"}, UsageCase{"Help", {"--help"}, 0},
                    UsageCase{"UnknownCommand", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
                    UsageCase{"UnknownProgramOption", {"--frobnicate"}, 2, "unknown option '--frobnicate'"},
                    UsageCase{"CommandHelp", {"cpuid", "--help"}, 0},
                    UsageCase{"UnknownLongOption", {"cpuid", "--bogus"}, 2, "stovix-cli cpuid: unknown option --bogus"},
                    UsageCase{"UnknownShortOption", {"cpuid", "-x"}, 2, "stovix-cli cpuid: unknown option -x"},
                    UsageCase{"UnknownOptionOfARun", {"diagnose", "-j"}, 2, "stovix-cli diagnose: unknown option -j"},
                    UsageCase{"MissingValue", {"cpuid", "--dump"}, 2, "option --dump needs a value"},
                    UsageCase{"ExtraWord", {"cpuid", "extra"}, 2, "unexpected argument 'extra'"},
                    UsageCase{"ValueOfAFlag", {"identity", "--json=1"}, 2, "unknown option --json=1"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CliLog, ACommandIsARunInTheSameLogFile)
{
    RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")});
    // What counts is the trace the command left in the log, so its output and status are not
    // looked at.
    const std::string log = test::ReadFile(paths::LogFilePath());
    EXPECT_NE(log.find("* Started at "), std::string::npos);
    EXPECT_NE(log.find("6004  "), std::string::npos);
    EXPECT_NE(log.rfind("* Ended at "), std::string::npos);
}

}  // namespace
}  // namespace stovix
