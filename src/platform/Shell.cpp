#include "platform/Shell.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace stovix::shell {
namespace {

// Starts the desktop's opener on one argument; no shell is involved, so the argument is never
// interpreted. The child is reaped in the background so it never lingers as a zombie.
int StartOpener(const std::string& target)
{
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
    if (rc != 0)
        return rc;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return 0;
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

}  // namespace stovix::shell
