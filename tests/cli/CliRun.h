#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stovix::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs stovix-cli with `arguments` and waits for it; standard output and error are captured. The
// program is the test build of stovix-cli (it takes module faults from STOVIX_CLI_TEST_HOOKS)
// unless the options name another.
CliResult RunCli(const std::vector<std::string>& arguments);

struct CliOptions {
    // "NAME=value" entries that replace or add to this process's environment for the run.
    std::vector<std::string> environment;
    // When set: `signal` is sent to the program once its standard error holds `signalAfter`.
    std::string signalAfter;
    int signal = 0;
    // When set: standard output goes to this file (e.g. "/dev/full") instead of being captured.
    std::string outputTo;
    // When set: this program instead of the test build (e.g. STOVIX_SHIPPED_CLI).
    std::string program;
};

CliResult RunCli(const std::vector<std::string>& arguments, const CliOptions& options);

// The exit status a diagnose that ran to its planned end without an error must give: 0, or 3 when
// a module finished no whole pass in the time (a slow module in a short test run; standard error
// names it).
inline int EndedRunStatus(const CliResult& run)
{
    return run.err.find("no whole pass of") == std::string::npos ? 0 : 3;
}

// Files in `folder` other than `keep`: temporary files a writer left behind.
std::vector<std::string> Leftovers(const std::filesystem::path& folder, const std::string& keep);

// Options that give the program the settings stored in `folder` instead of the tests' shared ones.
CliOptions SettingsIn(const std::filesystem::path& folder);

// Options that send `signal` once standard error holds `text`.
CliOptions SignalAfter(const std::string& text, int signal);

// Runs stovix-cli with its standard error on a pseudo-terminal of `columns` columns and the given
// TERM; `err` is everything the terminal received, `out` the captured standard output (unless
// the options send it elsewhere).
CliResult RunCliInTerminal(const std::vector<std::string>& arguments, const CliOptions& options, int columns,
                           const std::string& term);

}  // namespace stovix::test
