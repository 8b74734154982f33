#pragma once

#include "support/TempDir.h"

#include <map>
#include <string>

namespace stovix::test {

// Files under a tree standing for "/", by their path in it: "sys/devices/system/edac/mc/mc0/ue_count".
using TreeFiles = std::map<std::string, std::string>;

// Two trees for the watcher of the kernel's hardware error reports in the test build of stovix-cli:
// the one a diagnose run reads at its start, and the one it reads at every tick after it. What
// differs between them changed during the run, whenever the run reads.
class HardwareTrees {
public:
    HardwareTrees(const TreeFiles& start, const TreeFiles& later);

    // The items of STOVIX_CLI_TEST_HOOKS that point the run at them.
    std::string Hooks() const;

private:
    TempDir m_start;
    TempDir m_later;
};

// A memory controller's counts of corrected and uncorrected errors.
TreeFiles MemoryController(int corrected, int uncorrected);

}  // namespace stovix::test
