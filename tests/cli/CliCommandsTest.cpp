#include "cli/CliRun.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

using test::RunCli;

std::string Dump(const char* name)
{
    return std::string(STOVIX_TEST_DATA_DIR) + "/cpuid/" + name;
}

TEST(CliCpuid, JsonOfARecordedAthlon)
{
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")});
    ASSERT_EQ(result.status, 0) << result.err;
    const char* expected[] = {
        R"("total":1,"available":1,"family":6,"model":1,"stepping":2,"type":0,"vendor":1,"vendor_name":"AMD")",
        R"("name":"AMD-K7(tm) Processor","code":205,"serial":"Not Available","clock_mhz":null)",
        R"("has_mmx":true,"sse_usable":false,"has_3dnow":true)",
        R"("l2":{"size":"512 KB","associativity":"2 ways","line":"64 Bytes"})",
        R"("code_execution":{"pentium":true,"pentium_ii":true,"pentium_iii":false,"pentium_4":false,"athlon":true})",
    };
    for (const char* part : expected)
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    EXPECT_EQ(result.out.front(), '{');
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "}\n");
}

TEST(CliCpuid, LiveProcessorAsText)
{
    const auto result = RunCli({"cpuid"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Running clock speed(estimated)  ... "), std::string::npos);
    EXPECT_NE(result.out.find(" MHz"), std::string::npos);
    EXPECT_NE(result.out.find("Will execute Pentium code"), std::string::npos);
}

TEST(CliCpuid, ADumpThatIsNotADumpFails)
{
    test::TempDir dir;
    const auto result = RunCli({"cpuid", "--dump", (dir / "missing.txt").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cpuid -r"), std::string::npos);
}

TEST(CliIdentity, JsonHasTheFourTexts)
{
    const auto result = RunCli({"identity", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* key : {"\"network_address\":", "\"volume_serial\":\"", "\"os_name\":\"", "\"total_memory\":\""})
        EXPECT_NE(result.out.find(key), std::string::npos) << key;
}

TEST(CliSession, AnUnwritableLogFolderIsSaidOnceOnStandardErrorAndTheCommandStillRuns)
{
    test::TempDir dir;
    std::ofstream(dir / "plain-file") << "x";
    const std::filesystem::path folder = dir / "plain-file" / "state";
    test::CliOptions options;
    options.environment = {"STOVIX_DRIVE_C=" + folder.string()};
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.front(), '{');
    const std::string expected = "stovix-cli: The log file " + (folder / "SVX.Log").string() + " cannot be written (";
    EXPECT_EQ(result.err.rfind(expected, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST(CliCpuid, TheSlowDumpFoundByFuzzingIsDecodedAtOnce)
{
    // Claims four million standard leaves; reading them all took seconds, larger claims minutes.
    const auto result = RunCli({"cpuid", "--json", "--dump", Dump("damaged/slow-cpuid-dump.txt")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.front(), '{');
}

struct UsageCase {
    std::vector<std::string> arguments;
    int status;
};

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, ExitStatus)
{
    const auto result = RunCli(GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Usage, CliUsageTest,
                         testing::Values(UsageCase{{}, 2}, UsageCase{{"--help"}, 0}, UsageCase{{"frobnicate"}, 2},
                                         UsageCase{{"cpuid", "--help"}, 0}, UsageCase{{"cpuid", "--bogus"}, 2},
                                         UsageCase{{"cpuid", "--dump"}, 2}, UsageCase{{"cpuid", "extra"}, 2},
                                         UsageCase{{"identity", "--json=1"}, 2}));

TEST(CliLog, ACommandIsARunInTheSameLogFile)
{
    RunCli({"cpuid", "--json", "--dump", Dump("amd-athlon.txt")});
    const std::string log = test::ReadFile(paths::LogFilePath());
    EXPECT_NE(log.find("* Started at "), std::string::npos);
    EXPECT_NE(log.find("6004  "), std::string::npos);
    EXPECT_NE(log.rfind("* Ended at "), std::string::npos);
}

}  // namespace
}  // namespace stovix
