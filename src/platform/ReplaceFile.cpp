#include "platform/ReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stovix {
namespace {

// 0, or the error number of the write that failed.
int WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The file a path names once its symbolic links are followed (relative links from their own
// folder); the path itself when it is no link. A dangling link gives the missing file it names.
std::filesystem::path FollowLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;  // a loop: the rename fails over it and reports the error
}

// Temporaries are named ".<file>.XXXXXX" (mkostemp's six characters).
std::string TemporaryPrefix(const std::filesystem::path& file)
{
    return "." + file.filename().string() + ".";
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporaries that saves killed midway left behind. A save in progress holds a lock
// on its temporary until the rename, so only abandoned ones can be locked here.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const std::string prefix = TemporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path path = entry.path();
        if (!IsTemporaryOf(path.filename().string(), prefix))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Still the file of that name, a regular file, and nobody writing it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// A new temporary beside `file`, locked for as long as it is open. Checks after locking that a
// concurrent clean-up did not remove it between its creation and the lock.
int CreateLockedTemporary(const std::filesystem::path& file, std::string& name)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        name = (file.parent_path() / (TemporaryPrefix(file) + "XXXXXX")).string();
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

int ReplaceFileContent(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path file = FollowLinks(path);
    const std::filesystem::path folder = file.parent_path();
    RemoveStaleTemporaries(folder, file);

    std::string temp;
    const int fd = CreateLockedTemporary(file, temp);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = WriteAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temp.c_str());
    // Closed after the rename: the lock covers the temporary until it has become the file.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return error;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // not every file system syncs folders; the file is in place either way
        ::close(dir);
    }
    return 0;
}

}  // namespace stovix
