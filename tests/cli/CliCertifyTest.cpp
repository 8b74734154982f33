/*
 * Checks what a diagnostic run leaves behind when it is asked for a certificate or a metrics file:
 * the exit status, standard error, the file itself and the log. Tests that start a diagnostic set
 * its hooks through Short or ShortAndFast, pass them to RunCli and compare the returned texts with
 * the files in a temporary folder. The certificate makes a full round: one command writes it, a
 * second reads it back as JSON, and the log must name the same run. A slow machine may end a run
 * with status 3 instead of 0, so the expectations follow the status where both can happen.
 */
#include "cli/CliRun.h"
#include "cli/HardwareTrees.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace stovix {
namespace {

using test::CliOptions;
using test::CliResult;
using test::RunCli;

// The modules' passes shortened to milliseconds; `more` adds hooks.
CliOptions Short(const std::string& more = "")
{
    CliOptions options;
    // `more` is joined directly to "short", so it has to bring its own comma: ",wrong=3" gives
    // "short,wrong=3".
    options.environment.push_back("STOVIX_CLI_TEST_HOOKS=short" + more);
    return options;
}

// As Short, with the run's own clock counting half an hour for every real second: six hours pass in
// twelve seconds, time enough for every module's first whole pass.
CliOptions ShortAndFast()
{
    return Short(",clock=1800");
}

// Takes the first string value of the key by pattern, without parsing the JSON. Escapes are not
// undone, so a line break in a value comes back as the letters \r\n, and "<missing>" keeps an
// absent key apart from an empty value. The key becomes part of the regular expression and must
// hold no special characters.
std::string JsonText(const std::string& json, const std::string& key)
{
    const std::regex pattern("\"" + key + "\":\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : std::string("<missing>");
}

// The line feed put in front lets the first line match like the others. With one demanded on both
// sides only whole lines count, so "stovix_run_failed 1" is not found in "stovix_run_failed 12"; a
// last line without its line feed does not count either.
bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CliCertify, AnEligibleRunWritesACertificateThatCertShowReadsBack)
{
    const test::TempDir folder;
    const auto file = folder / "rack7.SVX";
    const CliResult run =
        RunCli({"diagnose", "--hours", "6", "--mode", "smart", "--certify", file.string(), "--owner", "Lab B, rack 7",
                "--certifier-name", "Ada Byte", "--certifier-email", "ada@example.invalid", "--comments",
                "burn-in\nrack 7", "--run-id", "6BA7B810-9DAD-11D1-80B4-00C04FD430C8"},
               ShortAndFast());
    // A certificate only for a run that passed: a module short of a whole pass (a very slow
    // machine) keeps the run from passing (3) and from being certified.
    ASSERT_EQ(run.status, test::EndedRunStatus(run)) << run.err;
    EXPECT_NE(run.err.find("Testing is finished"), std::string::npos) << run.err;
    // Both endings are checked to the end: after status 3 the command must give the reason and
    // must not have created the file, and the read-back below is skipped because there is nothing
    // to read.
    if (run.status != 0) {
        EXPECT_NE(run.err.find("no certificate: the run did not pass"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(file));
        return;
    }
    EXPECT_NE(run.err.find("certificate written to " + file.string()), std::string::npos) << run.err;
    // Leftovers names what lies in the folder besides the given file, so an empty list means that
    // writing the certificate left no helper file next to it.
    EXPECT_EQ(test::Leftovers(folder.Path(), "rack7.SVX"), std::vector<std::string>{});

    // A separate command reads the certificate, so the values compared below have gone through the
    // file and not just through the first command's memory.
    const CliResult shown = RunCli({"cert", "show", file.string(), "--json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(JsonText(shown.out, "program"), "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_EQ(JsonText(shown.out, "owner"), "Lab B, rack 7");
    EXPECT_EQ(JsonText(shown.out, "certifier_name"), "Ada Byte");
    EXPECT_EQ(JsonText(shown.out, "certifier_email"), "ada@example.invalid");
    EXPECT_EQ(JsonText(shown.out, "comments"), "burn-in\\r\\nrack 7");  // CR LF, as the window keeps them
    EXPECT_NE(shown.out.find("\"same_machine\":true"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"expired\":false"), std::string::npos) << shown.out;

    // Logged as the tab logs it: writing, then written; then which run the file certifies.
    const std::string log = test::ReadFile(paths::LogFilePath());
    // The log may hold earlier runs too, so the last match is taken. The search text has to equal
    // the logged message letter for letter, its spelling included.
    const std::size_t writing = log.rfind("Writting certificate...");
    ASSERT_NE(writing, std::string::npos);
    // Searching on from the previous hit proves the order as well as the presence: a "written"
    // line from an earlier run lies before `writing` and cannot match. The run line is searched
    // from `written` in the same way; it shows the id in lower case although the option gave it in
    // capitals.
    const std::size_t written = log.find("Certificate was written sucessfully", writing);
    ASSERT_NE(written, std::string::npos);
    EXPECT_NE(log.find("Certificate " + file.string() + " is for run 6ba7b810-9dad-11d1-80b4-00c04fd430c8", written),
              std::string::npos)
        << log.substr(writing);
}

TEST(CliCertify, AnIneligibleRunWritesNothingAndSaysWhyInOneLine)
{
    // `status` is 4 where the run had no error but earns no certificate, and 1 where a module
    // failed. `why` is searched as a part of standard error: a text ending in a line feed fixes
    // the whole rest of the line, one without leaves the end open, as "00:00:0" does for the last
    // digit of the seconds.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        CliOptions options;
        int status;
        const char* why;
    };
    // Corrected errors and throttling the kernel counted during the run fail nothing, but keep the
    // run from a certificate.
    const test::HardwareTrees corrected(test::MemoryController(0, 0), test::MemoryController(3, 0));
    const std::string throttle = "sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count";
    // The counter reads 0 before the run and 12 after it, and the difference is what the message
    // must report: 12 throttling events.
    const test::HardwareTrees throttled({{throttle, "0\n"}}, {{throttle, "12\n"}});
    // The burn-in case runs its six hours on the fast clock, so that only the mode is left as a
    // reason. The module error needs no fast clock, since the error ends the run early. The two
    // hardware cases plan 0 minutes and still expect the hardware reason, so that reason comes
    // before the one about a short run.
    const Case cases[] = {
        {"too short",
         {"--minutes", "0", "--mode", "smart"},
         Short(),
         4,
         "stovix-cli diagnose: no certificate: the run lasted 00:00:0"},
        {"not smart mode",
         {"--hours", "6", "--mode", "burn-in"},
         ShortAndFast(),
         4,
         "stovix-cli diagnose: no certificate: the run was not in smart mode; a certificate needs smart mode\n"},
        {"a module error",
         {"--hours", "6", "--mode", "smart"},
         Short(",wrong=3"),
         1,
         "stovix-cli diagnose: no certificate: a module reported an error since the program started"},
        {"corrected memory errors",
         {"--minutes", "0", "--mode", "smart"},
         Short("," + corrected.Hooks()),
         4,
         "stovix-cli diagnose: no certificate: the kernel reported hardware errors or throttling during the run "
         "(memory controller (EDAC) 3 corrected); a certificate needs a run without any\n"},
        {"thermal throttling",
         {"--minutes", "0", "--mode", "smart"},
         Short("," + throttled.Hooks()),
         4,
         "stovix-cli diagnose: no certificate: the kernel reported hardware errors or throttling during the run "
         "(thermal throttling 12 throttling events); a certificate needs a run without any\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir folder;
        std::vector<std::string> arguments = {"diagnose", "--certify", (folder / "host.SVX").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult run = RunCli(arguments, c.options);
        // A run that ended without an error but with a module short of a whole pass is not a pass:
        // it keeps its own status.
        EXPECT_EQ(run.status, c.status == 4 && test::EndedRunStatus(run) == 3 ? 3 : c.status) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        // An empty folder rules out a temporary file as well as the certificate.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
        EXPECT_EQ(run.err.find("certificate written"), std::string::npos) << run.err;
    }
}

TEST(CliCertify, TheMetricsFileHoldsTheRunsLastStateAndNoTemporaryFileStays)
{
    const test::TempDir folder;
    const auto file = folder / "stovix.prom";
    const CliResult run =
        RunCli({"diagnose", "--minutes", "0", "--mode", "smart", "--metrics-file", file.string()}, Short());
    ASSERT_EQ(run.status, test::EndedRunStatus(run)) << run.err;
    const std::string text = test::ReadFile(file);
    // "Passed" follows the exit status, while "completed" below is 1 in both cases: a run can
    // reach its end and still not pass.
    EXPECT_TRUE(HasLine(text, run.status == 0 ? "stovix_run_passed 1" : "stovix_run_passed 0")) << text;
    // A module has a line per status, with 1 on the one that applies and 0 on others, which is why
    // quick_sort is checked for a 0 on "running".
    for (const char* line : {
             "# TYPE stovix_run_completed gauge",
             "stovix_run_completed 1",
             "stovix_run_failed 0",
             "stovix_run_running 0",
             "stovix_run_planned_seconds 0",
             "stovix_module_status{module=\"quick_sort\",status=\"running\"} 0",
             "stovix_module_status{module=\"chipset\",status=\"not_available\"} 1",
         })
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // On a busy machine a module may end this short run without a whole pass.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\nstovix_module_status\\{module=\"quick_sort\",status=\"(passed|no_whole_pass)\"\\} 1\n")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\nstovix_module_passes_total\\{module=\"memory\"\\} [0-9]+\n")))
        << text;
    EXPECT_EQ(test::Leftovers(folder.Path(), "stovix.prom"), std::vector<std::string>{});

    // A module error shows as failed.
    const CliResult failed =
        RunCli({"diagnose", "--hours", "1", "--mode", "smart", "--metrics-file", file.string()}, Short(",wrong=1"));
    EXPECT_EQ(failed.status, 1) << failed.err;
    // Both runs were given the same path, so this text must have replaced the first one: completed
    // goes from 1 to 0 and failed from 0 to 1.
    const std::string after = test::ReadFile(file);
    EXPECT_TRUE(HasLine(after, "stovix_run_failed 1")) << after;
    EXPECT_TRUE(HasLine(after, "stovix_run_completed 0")) << after;
    EXPECT_TRUE(HasLine(after, "stovix_module_status{module=\"calculating_pi\",status=\"failed\"} 1")) << after;
}

TEST(CliCertify, FilesThatCannotBeWrittenAreRefusedBeforeTheRun)
{
    const test::TempDir folder;
    // The parent folder does not exist, so the file cannot be created there whatever rights the
    // user has.
    const std::string missing = (folder / "no-such-folder" / "x").string();
    for (const char* option : {"--certify", "--metrics-file"}) {
        SCOPED_TRACE(option);
        // Six hours are planned without the fast clock, so this returns quickly only because the
        // path is tried before the run starts.
        const CliResult run = RunCli({"diagnose", "--hours", "6", "--mode", "smart", option, missing}, Short());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("stovix-cli diagnose: " + missing + ": No such file or directory\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("Diagnostic running until"), std::string::npos) << run.err;
    }
}

// Status 2 marks a command line that makes no sense, unlike the 1 given for a file that cannot be
// written. The option alone is enough to be refused; its value "x" plays no part.
TEST(CliCertify, CertifierTextsNeedCertify)
{
    for (const char* option : {"--owner", "--certifier-name", "--certifier-email", "--comments"}) {
        SCOPED_TRACE(option);
        const CliResult run = RunCli({"diagnose", "--minutes", "0", option, "x"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(std::string(option) + " needs --certify FILE"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace stovix
