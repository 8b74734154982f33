// stovix-cli: the program's diagnostics, benchmarks, processor identification and certificates
// from a terminal or a script, without a display.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "core/settings/Version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Standard output is written once, at the end: a full disk or a closed pipe then shows as a failed
// flush here, with the system's reason, instead of passing unnoticed.
constexpr std::size_t kOutputBuffer = 1 << 20;

// Passes the command's status through when the output arrived and replaces it with kExitFailed
// when it did not, so a script does not take cut-off output for success.
int Finish(const std::string& command, int status)
{
    // Cleared so that a reason found below belongs to this flush. When an earlier write failed and
    // this flush succeeds, ferror still tells, but errno stays 0 and the text is "write error".
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    // Saved before fprintf, which may change errno.
    const int reason = errno;
    std::fprintf(stderr, "stovix-cli %s: standard output: %s\n", command.c_str(),
                 reason ? std::strerror(reason) : "write error");
    return stovix::kExitFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace stovix;
    using namespace stovix::cli;
    struct Command {
        std::function<int(const std::vector<std::string>&)> run;
        const char* help;
    };
    // A new command needs one row here; the look-up, its --help and its exit status then follow
    // from the code below.
    const std::map<std::string, Command> commands = {
        {"cpuid", {RunCpuid, kCpuidHelp}},          {"identity", {RunIdentity, kIdentityHelp}},
        {"bench", {RunBench, kBenchHelp}},          {"cert", {RunCert, kCertHelp}},
        {"diagnose", {RunDiagnose, kDiagnoseHelp}},
    };
    // Static because stdout still uses the buffer when the library flushes it after main has
    // returned; it would also be large for the stack.
    static char buffer[kOutputBuffer];
    // Must come before anything is written to stdout.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(kProgramHelp, stderr);
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        std::fputs(kProgramHelp, stdout);
        return Finish("--help", kExitDone);
    }
    if (words[0] == "--version") {
        std::printf("stovix-cli %s\n", version::kNumber);
        return Finish("--version", kExitDone);
    }
    const auto command = commands.find(words[0]);
    if (command == commands.end()) {
        std::fprintf(stderr, "stovix-cli: unknown %s '%s' (see stovix-cli --help)\n",
                     words[0].starts_with("-") ? "option" : "command", words[0].c_str());
        return kExitUsage;
    }
    // The command sees only its own arguments, without its name.
    words.erase(words.begin());
    // Help is looked for before the command runs, wherever it stands among the arguments. After
    // "--" words are plain operands, so `bench -- --help` reaches RunBench.
    for (const std::string& word : words) {
        if (word == "--")
            break;
        if (word == "--help" || word == "-h") {
            std::fputs(command->second.help, stdout);
            return Finish(command->first, kExitDone);
        }
    }
    try {
        return Finish(command->first, command->second.run(words));
    } catch (const UsageError& error) {
        // Wrong usage is reported on standard error with its own exit status, apart from a command
        // that ran and failed.
        std::fprintf(stderr, "stovix-cli %s: %s\n", command->first.c_str(), error.message.c_str());
        return kExitUsage;
    }
}
