#pragma once

#include <string>
#include <vector>

namespace stovix::cli {

// The process's exit statuses.
inline constexpr int kExitDone = 0;     // the work was done, and a run reached its end and passed
inline constexpr int kExitFailed = 1;   // the work failed: a module error, a file, the output
inline constexpr int kExitUsage = 2;    // bad usage
inline constexpr int kExitStopped = 3;  // a run ended early without an error (a signal, a module without a pass)

// Each command takes the words after its name and returns the process's exit status.
int RunCpuid(const std::vector<std::string>& words);
int RunIdentity(const std::vector<std::string>& words);
int RunBench(const std::vector<std::string>& words);
int RunCert(const std::vector<std::string>& words);
int RunDiagnose(const std::vector<std::string>& words);

// Help texts.
extern const char* const kProgramHelp;
extern const char* const kCpuidHelp;
extern const char* const kIdentityHelp;
extern const char* const kBenchHelp;
extern const char* const kCertHelp;
extern const char* const kDiagnoseHelp;

}  // namespace stovix::cli
