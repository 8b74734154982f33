// stovix-cli: the program's diagnostics, benchmarks, processor identification and certificates
// from a terminal or a script, without a display.
#include "cli/Args.h"
#include "cli/Commands.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace stovix::cli;
    struct Command {
        std::function<int(const std::vector<std::string>&)> run;
        const char* help;
    };
    const std::map<std::string, Command> commands = {
        {"cpuid", {RunCpuid, kCpuidHelp}},
        {"identity", {RunIdentity, kIdentityHelp}},
        {"bench", {RunBench, kBenchHelp}},
        {"cert", {RunCert, kCertHelp}},
        {"diagnose", {RunDiagnose, kDiagnoseHelp}},
    };

    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        std::fputs(kProgramHelp, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    const auto command = commands.find(words[0]);
    if (command == commands.end()) {
        std::fprintf(stderr, "stovix-cli: unknown command '%s' (see stovix-cli --help)\n", words[0].c_str());
        return 2;
    }
    words.erase(words.begin());
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::fputs(command->second.help, stdout);
            return 0;
        }
    }
    try {
        return command->second.run(words);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "stovix-cli %s: %s\n", command->first.c_str(), error.message.c_str());
        return 2;
    }
}
