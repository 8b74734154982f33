#include "core/hardware/KernelLogReader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace stovix {
namespace {

constexpr std::array<std::string_view, 5> kMarkers = {"[Hardware Error]", "mce:", "EDAC", "AER", "Machine check"};
constexpr std::size_t kReadSize = 16 * 1024;  // more than one record of /dev/kmsg holds
constexpr int kMaxReadsPerCall = 4096;        // a flood is read on at the next call

std::string UnavailableText(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return "not available here";
    if (error == EACCES || error == EPERM)
        return "not available here (reading it needs privileges)";
    return std::string("not available here (") + std::strerror(error) + ")";
}

// The message of a record: what follows "prio,seq,time,flags;" when the line starts so.
std::string_view Message(std::string_view line)
{
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos || semicolon == 0)
        return line;
    for (const char c : line.substr(0, semicolon))
        if (!std::strchr("0123456789,-+c", c))
            return line;
    return line.substr(semicolon + 1);
}

}  // namespace

bool IsHardwareErrorLine(const std::string& message)
{
    for (const std::string_view marker : kMarkers)
        if (message.find(marker) != std::string::npos)
            return true;
    return false;
}

KernelLogReader::~KernelLogReader()
{
    Close();
}

bool KernelLogReader::Open(const std::string& path)
{
    Close();
    m_partial.clear();
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_unavailable = UnavailableText(errno);
        return false;
    }
    if (::lseek(m_fd, 0, SEEK_END) < 0) {
        m_unavailable = UnavailableText(errno);
        Close();
        return false;
    }
    m_unavailable.clear();
    return true;
}

void KernelLogReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void KernelLogReader::Take(const std::string& line, std::vector<std::string>& found) const
{
    if (line.empty() || line.front() == ' ')
        return;  // a continuation line of the record before
    const std::string message(Message(line));
    if (IsHardwareErrorLine(message))
        found.push_back(message);
}

std::vector<std::string> KernelLogReader::ReadHardwareErrors()
{
    std::vector<std::string> found;
    m_buffer.resize(kReadSize);
    for (int reads = 0; m_fd >= 0 && reads < kMaxReadsPerCall; ++reads) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n == 0)
            break;  // the end of a file standing for the log
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                break;
            if (errno == EPIPE)
                continue;  // records were overwritten before we read them; read on from the oldest kept
            m_unavailable = UnavailableText(errno);
            Close();
            break;
        }
        m_partial.append(m_buffer.data(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = m_partial.find('\n'); end != std::string::npos; end = m_partial.find('\n', start)) {
            Take(m_partial.substr(start, end - start), found);
            start = end + 1;
        }
        m_partial.erase(0, start);
    }
    return found;
}

}  // namespace stovix
