#include "platform/Shell.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace stovix::shell {
namespace {

// Starts `program` (searched along PATH unless it holds a "/") with at most one argument (none
// when null); no shell is involved, so the argument is never interpreted. The child is reaped in the background so
// it never lingers as a zombie.
int Spawn(const std::string& program, char* argument, std::function<void(int)> ended = {})
{
    std::string name = program;
    char* argv[] = {name.data(), argument, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
    if (rc != 0)
        return rc;
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid)
            return;
        if (ended)
            ended(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }).detach();
    return 0;
}

// Starts the desktop's opener on one argument.
int StartOpener(const std::string& target, std::function<void(int)> ended = {})
{
    return Spawn("xdg-open", const_cast<char*>(target.c_str()), std::move(ended));
}

}  // namespace

int OpenDocument(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    return StartOpener(path);
}

int OpenLink(const std::string& url)
{
    return StartOpener(url);
}

int OpenLinkWatched(const std::string& url, std::function<void(int exitStatus)> ended)
{
    return StartOpener(url, std::move(ended));
}

int StartProgram(const std::string& name)
{
    if (name.empty())
        return ENOENT;
    std::string program = name;
    struct stat st {};
    if (name.find('/') == std::string::npos && ::stat(name.c_str(), &st) == 0)
        program = "./" + name;  // the current folder comes before PATH
    return Spawn(program, nullptr);
}

}  // namespace stovix::shell
