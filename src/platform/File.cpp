/*
 * Reads files, and replaces them whole by way of a temporary file that is renamed over the target.
 * Open picks the route, Write fills the descriptor, and Close either commits the content or
 * discards it. The first failed write sets m_failed, which makes later writes and the final Close
 * fail too. An empty m_temporary during a write means the target itself is open. The free
 * functions at the end wrap one whole CFile use each.
 */
#include "platform/File.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace stovix {
namespace {

// A fresh name in the target's folder, for the content until it is complete.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path)
{
    // Shared by all threads, so two of them never build the same name at once; the process id
    // separates running programs.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string name = ".stovix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                             std::to_string(random() % 1000000u) + ".tmp";
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    return path.parent_path() / name;
}

}  // namespace

CFile::~CFile()
{
    Abort();
}

bool CFile::Open(const std::filesystem::path& path, OpenMode mode)
{
    // Reopening drops an unfinished write and clears m_temporary, which the direct route below
    // depends on.
    Abort();
    m_error = 0;
    m_failed = false;
    m_mode = mode;
    m_path = path;
    if (mode == OpenMode::Read) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return false;
        }
        return true;
    }

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // A path ending in a slash has an empty filename and is refused like an existing folder.
    if (path.filename().empty() || (exists && S_ISDIR(existing.st_mode))) {
        m_error = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            m_error = errno;
        return m_fd >= 0;
    }
    // O_EXCL refuses a name already taken, and only that error is worth another try with a new
    // name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = TemporaryNameFor(path);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    m_error = errno;
    m_temporary.clear();
    return false;
}

bool CFile::Write(const void* data, std::size_t length)
{
    if (m_fd < 0 || m_mode != OpenMode::WriteCreate) {
        Fail(EBADF);
        return false;
    }
    if (m_failed)
        return false;
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(m_fd, p, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        // A write may take only part: 1000 of 4096 bytes leaves 3096 for the next round.
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::ptrdiff_t CFile::Read(void* destination, std::size_t length)
{
    if (m_fd < 0 || m_mode != OpenMode::Read) {
        Fail(EBADF);
        return -1;
    }
    auto* p = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(m_fd, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}

bool CFile::Close()
{
    if (m_fd < 0)
        return false;
    if (m_mode == OpenMode::Read) {
        ::close(m_fd);
        m_fd = -1;
        return !m_failed;
    }
    const bool direct = m_temporary.empty();
    // The sync comes before the rename, so that a crash cannot leave the target's name on content
    // that never reached the disk.
    if (!direct && !m_failed && ::fsync(m_fd) != 0)
        Fail(errno);
    if (::close(m_fd) != 0 && !m_failed)
        Fail(errno);
    m_fd = -1;
    if (direct)
        return !m_failed;
    if (!m_failed && ::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        Fail(errno);
    if (m_failed) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

// Leaves m_error alone, so the reason for a failure can still be read afterwards. Calling it with
// nothing open does nothing.
void CFile::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

void CFile::Fail(int error)
{
    m_failed = true;
    m_error = error;
}

int CheckWritable(const std::filesystem::path& path)
{
    CFile probe;
    if (!probe.Open(path, CFile::OpenMode::WriteCreate))
        return probe.Error();
    probe.Abort();
    return 0;
}

int WriteWholeFile(const std::filesystem::path& path, const std::string& text)
{
    CFile file;
    if (!file.Open(path, CFile::OpenMode::WriteCreate))
        return file.Error();
    // EIO stands in when no error number was kept, because returning 0 would mean success.
    if (!file.Write(text.data(), text.size()) || !file.Close())
        return file.Error() != 0 ? file.Error() : EIO;
    return 0;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path)
{
    CFile file;
    if (!file.Open(path, CFile::OpenMode::Read))
        return std::nullopt;
    std::string text;
    char chunk[4096];
    std::ptrdiff_t got = 0;
    // A 5000-byte file arrives as 4096, then 904, then 0, which ends the loop. An empty file
    // yields an empty string, not nullopt.
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    if (got < 0)
        return std::nullopt;
    return text;
}

}  // namespace stovix
