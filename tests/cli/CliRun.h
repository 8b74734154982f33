#pragma once

#include <string>
#include <vector>

namespace stovix::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs stovix-cli with `arguments` and waits for it; standard output and error are captured.
CliResult RunCli(const std::vector<std::string>& arguments);

}  // namespace stovix::test
