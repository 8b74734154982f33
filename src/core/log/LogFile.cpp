/*
 * Appends lines to a log file that is opened anew for each one, tests whether it can be opened,
 * and deletes it once it reaches the size limit.
 */
#include "core/log/LogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace stovix {

bool AppendLogLine(const std::filesystem::path& file, const std::string& line)
{
    std::string text;
    text.reserve(line.size() + 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Adds a CR only where none stands: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it
        // is.
        if (line[i] == '\n' && (i == 0 || line[i - 1] != '\r'))
            text += '\r';
        text += line[i];
    }
    text += "\r\n";

    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    const char* p = text.data();
    std::size_t left = text.size();
    // write may take fewer bytes than asked for, so go on with the rest.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

std::string LogFileProblem(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // Saved before the text is built, as those calls may change errno.
    const int error = errno;
    return "The log file " + file.string() + " cannot be written (" + std::strerror(error) +
           "); events are not saved to it.";
}

void TrimLogFileAtStartup(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // `ec` is tested first because file_size returns the largest value on failure, which would
    // pass the limit.
    if (!ec && size >= kLogFileSizeLimit)
        std::filesystem::remove(file, ec);
}

}  // namespace stovix
