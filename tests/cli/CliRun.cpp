/*
 * Runs a command-line program as a child process for tests and hands back its exit status and
 * output as strings. Both run functions build an argument list and a changed copy of this
 * process's environment, redirect the three standard streams through spawn file actions, start the
 * child and reap it before returning. One captures standard error in a temporary file, while the
 * other reads it from a pseudo-terminal as the child writes. The small functions at the end
 * prepare options for a run or list what is left in a folder.
 */
#include "cli/CliRun.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace stovix::test {
namespace {

// The name is compared with its '=' included, so a change "TERM=dumb" replaces "TERM=xterm" but
// leaves "TERMINFO=/x" alone.
std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& change : changes)
            replaced = replaced || change.rfind(name, 0) == 0;
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), changes.begin(), changes.end());
    return entries;
}

// The pointers refer into `words`, which must outlive the result and stay unmodified until the
// spawn. The closing null is how posix_spawn finds the end of both lists.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Follows the shell convention for a child ended by a signal: SIGTERM, 15, gives 143.
int StatusOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments)
{
    return RunCli(arguments, {});
}

CliResult RunCli(const std::vector<std::string>& arguments, const CliOptions& options)
{
    // Files take any amount of output, so the child cannot stall on a full pipe while this process
    // sits in waitpid.
    TempDir io;
    const auto out = io / "out";
    const auto err = io / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = options.outputTo.empty() ? out.string() : options.outputTo;
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> words = {options.program.empty() ? std::string(STOVIX_CLI) : options.program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> environment = Environment(options.environment);
    std::vector<char*> envp = Pointers(environment);

    CliResult result;
    pid_t pid = 0;
    // When the spawn fails, `status` keeps its initial -1, which no ended child can give.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        bool ended = false;
        if (!options.signalAfter.empty()) {
            // If the text has not appeared after 60 seconds, the wait ends and the signal is sent
            // anyway.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!ended && ReadFile(err).find(options.signalAfter) == std::string::npos &&
                   std::chrono::steady_clock::now() < giveUp) {
                // A successful waitpid reaps the child and frees its pid, so `ended` must then
                // prevent both the kill and the second wait below.
                ended = waitpid(pid, &status, WNOHANG) == pid;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!ended)
                kill(pid, options.signal);
        }
        if (!ended)
            waitpid(pid, &status, 0);
        result.status = StatusOf(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = options.outputTo.empty() ? ReadFile(out) : std::string();
    result.err = ReadFile(err);
    return result;
}

// Of the options, only `environment` and `outputTo` take effect here. A terminal that cannot be
// set up, or a failed spawn, returns the default result with status -1.
CliResult RunCliInTerminal(const std::vector<std::string>& arguments, const CliOptions& options, int columns,
                           const std::string& term)
{
    CliResult result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return result;
    const std::string terminal = ptsname(master);
    // Opened before the spawn so that size and modes are in place when the program first looks at
    // them. O_NOCTTY keeps the terminal from becoming this process's controlling one.
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(slave, TIOCSWINSZ, &size);
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // what the program writes, byte for byte
    tcsetattr(slave, TCSANOW, &modes);

    TempDir io;
    const auto out = io / "out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = options.outputTo.empty() ? out.string() : options.outputTo;
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> words = {STOVIX_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> changes = options.environment;
    changes.push_back("TERM=" + term);
    std::vector<std::string> environment = Environment(changes);
    std::vector<char*> envp = Pointers(environment);

    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(slave);
    if (!spawned) {
        close(master);
        return result;
    }
    // Read until the program has ended and the terminal holds nothing more.
    char buffer[4096];
    int status = 0;
    bool ended = false;
    while (true) {
        pollfd ready{master, POLLIN, 0};
        // A timeout, a hangup or a failed read all fall through to the exit check; received data
        // goes straight back to polling.
        if (poll(&ready, 1, 50) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                result.err.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
        }
        // Tested before the waitpid below, so the loop polls once more after the child is reaped
        // and collects output written just before it ended.
        if (ended)
            break;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    close(master);
    result.status = StatusOf(status);
    result.out = options.outputTo.empty() ? ReadFile(out) : std::string();
    return result;
}

// Looks at the top level only, in no particular order, and includes subfolders. A folder that
// cannot be opened throws.
std::vector<std::string> Leftovers(const std::filesystem::path& folder, const std::string& keep)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != keep)
            names.push_back(entry.path().filename().string());
    return names;
}

CliOptions SettingsIn(const std::filesystem::path& folder)
{
    CliOptions options;
    options.environment = {"STOVIX_CONFIG_DIR=" + folder.string()};
    return options;
}

// An empty `text` means no signal at all, since RunCli skips the whole wait for it.
CliOptions SignalAfter(const std::string& text, int signal)
{
    CliOptions options;
    options.signalAfter = text;
    options.signal = signal;
    return options;
}

}  // namespace stovix::test
