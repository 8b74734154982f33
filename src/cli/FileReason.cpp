/*
 * Finds out whether a file can be read by opening it and reading one byte, and prints the one-line
 * message for a file that failed.
 */
#include "cli/FileReason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace stovix::cli {

std::optional<std::string> UnreadableReason(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    // Opening a folder succeeds; reading it does not.
    char byte = 0;
    // An empty file returns 0 here and counts as readable; a negative result is the failure.
    const bool readable = read(fd, &byte, 1) >= 0;
    // Saved before close, which may overwrite errno. The value has a meaning just when the read
    // failed.
    const int reason = errno;
    close(fd);
    if (!readable)
        return std::strerror(reason);
    return std::nullopt;
}

void ReportFileError(const std::string& command, const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "stovix-cli %s: %s: %s\n", command.c_str(), path.c_str(), reason.c_str());
}

}  // namespace stovix::cli
