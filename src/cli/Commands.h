#pragma once

#include "core/diagnostic/RunOutcome.h"  // the exit statuses

#include <string>
#include <vector>

namespace stovix::cli {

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
