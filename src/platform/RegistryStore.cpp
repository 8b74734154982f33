#include "platform/RegistryStore.h"

#include "platform/Paths.h"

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

RegResult FromErrno(int error)
{
    switch (error) {
    case 0: return RegResult::Ok;
    case ENOENT:
    case ENOTDIR: return RegResult::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return RegResult::AccessDenied;
    case ENOSPC:
    case EDQUOT: return RegResult::DiskFull;
    default: return RegResult::WriteFault;
    }
}

// The whole file; NotFound when it does not exist, ReadFault when it exists but cannot be read.
RegResult ReadWholeFile(const std::filesystem::path& file, std::string& text)
{
    text.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? RegResult::NotFound : RegResult::ReadFault;
    RegResult result = RegResult::Ok;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result = RegResult::ReadFault;  // a folder of that name, an I/O error
            break;
        }
    }
    ::close(fd);
    return result;
}

RegResult WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FromErrno(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return RegResult::Ok;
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

// The new content goes to a temporary file beside the real file (through any symbolic links, which
// stay links), gets the real file's permissions, is synced and renamed over it; then the folder is
// synced so the rename itself survives a power cut. Temporaries of earlier saves that were killed
// midway are removed first.
RegResult ReplaceFile(const std::filesystem::path& link, const std::string& text)
{
    const std::filesystem::path file = FollowLinks(link);
    const std::filesystem::path folder = file.parent_path();
    RemoveStaleTemporaries(folder, file);

    std::string temp;
    const int fd = CreateLockedTemporary(file, temp);
    if (fd < 0)
        return FromErrno(errno);
    RegResult result = RegResult::Ok;
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        result = FromErrno(errno);
    if (result == RegResult::Ok)
        result = WriteAll(fd, text);
    if (result == RegResult::Ok && ::fsync(fd) != 0)
        result = FromErrno(errno);
    if (result == RegResult::Ok && ::rename(temp.c_str(), file.c_str()) != 0)
        result = FromErrno(errno);
    if (result != RegResult::Ok)
        ::unlink(temp.c_str());
    // Closed after the rename: the lock covers the temporary until it has become the file.
    if (::close(fd) != 0 && result == RegResult::Ok)
        result = FromErrno(errno);
    if (result != RegResult::Ok)
        return result;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // not every file system syncs folders; the file is in place either way
        ::close(dir);
    }
    return RegResult::Ok;
}

}  // namespace

RegistryStore::RegistryStore(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_file(m_folder / kFileName)
{
}

RegistryStore::~RegistryStore() = default;

std::filesystem::path RegistryStore::UserFolder()
{
    return paths::ConfigFolder();
}

void RegistryStore::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    std::string text;
    const RegResult read = ReadWholeFile(m_file, text);
    m_readResult = read == RegResult::NotFound ? RegResult::Ok : read;
    m_doc = RegDocument::Parse(read == RegResult::Ok ? text : std::string());
}

RegResult RegistryStore::CheckWritable()
{
    Load();
    if (m_readResult != RegResult::Ok)
        return m_readResult;  // writing would replace a file nobody could read
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return FromErrno(error.value());
    if (::access(m_folder.c_str(), W_OK | X_OK) != 0)
        return FromErrno(errno);
    if (::access(m_file.c_str(), F_OK) == 0 && ::access(m_file.c_str(), W_OK) != 0)
        return FromErrno(errno);
    return RegResult::Ok;
}

RegResult RegistryStore::OpenKey(std::string_view key, bool forWrite)
{
    Load();
    if (!m_doc.KeyExists(key))
        return RegResult::NotFound;
    return forWrite ? CheckWritable() : RegResult::Ok;
}

RegResult RegistryStore::CreateKey(std::string_view key)
{
    const RegResult writable = CheckWritable();
    if (writable != RegResult::Ok)
        return writable;
    if (!m_doc.KeyExists(key)) {
        PendingWrite write{std::string(key), std::nullopt, {}};
        Apply(m_doc, write);
        m_pending.push_back(std::move(write));
    }
    return RegResult::Ok;
}

RegResult RegistryStore::QueryValue(std::string_view key, std::string_view name, RegValue& value)
{
    Load();
    const RegValue* found = m_doc.Find(key, name);
    if (!found)
        return RegResult::NotFound;
    value = *found;
    return RegResult::Ok;
}

RegResult RegistryStore::SetValue(std::string_view key, std::string_view name, const RegValue& value)
{
    Load();
    PendingWrite write{std::string(key), std::string(name), value};
    Apply(m_doc, write);
    m_pending.push_back(std::move(write));
    return RegResult::Ok;
}

RegResult RegistryStore::Flush()
{
    if (m_pending.empty())
        return RegResult::Ok;
    const RegResult writable = CheckWritable();
    if (writable != RegResult::Ok)
        return writable;

    // The file as it is now, which another program may have changed since it was loaded.
    std::string text;
    const RegResult read = ReadWholeFile(m_file, text);
    if (read != RegResult::Ok && read != RegResult::NotFound)
        return read;
    RegDocument doc = RegDocument::Parse(read == RegResult::Ok ? text : std::string());
    for (const PendingWrite& write : m_pending)
        Apply(doc, write);

    const RegResult written = ReplaceFile(m_file, doc.Serialize());
    if (written != RegResult::Ok)
        return written;
    m_doc = std::move(doc);
    m_pending.clear();
    return RegResult::Ok;
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view key)
{
    Load();
    return m_doc.ValueNames(key);
}

void RegistryStore::Apply(RegDocument& doc, const PendingWrite& write) const
{
    if (write.name)
        doc.Set(write.key, *write.name, write.value);
    else
        doc.CreateKey(write.key);
}

}  // namespace stovix
