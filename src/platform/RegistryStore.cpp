/*
 * Keeps registry keys and values in one export file, read on first use and answered from memory
 * after that. Changes go to the document in memory and, in the same order, to a list of pending
 * writes; they reach the file only in Flush. Flush reads the file again and replays the list on
 * that fresh copy, so that changes made elsewhere in the meantime are kept. Callers have to call
 * Flush themselves, as the destructor writes nothing.
 */
#include "platform/RegistryStore.h"

#include "platform/Paths.h"
#include "platform/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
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
    // A read interrupted by a signal (EINTR) matches no branch below and is simply tried again.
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

}  // namespace

// m_file is built from the m_folder member, as folder is already moved from; m_folder has to be
// declared first.
RegistryStore::RegistryStore(std::filesystem::path folder) : m_folder(std::move(folder)), m_file(m_folder / kFileName)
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
    // A missing file is a fresh start, not a fault. Another failure is remembered, so that
    // CheckWritable refuses to replace the file.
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
    // A file that does not exist yet passes; a read-only one is refused, even where the folder
    // would allow replacing it.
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
        // Without a name the write stands for the key alone; Apply tells the two kinds apart by
        // that.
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
    // Whether the file can be written is not checked here: a refusal shows only when Flush is
    // called.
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
    // If a=1 was loaded, another program added b=2 and a=3 is pending, the file ends up with a=3
    // and b=2.
    for (const PendingWrite& write : m_pending)
        Apply(doc, write);

    const RegResult written = FromErrno(ReplaceFileContent(m_file, doc.Serialize()));
    // The list is kept on failure, so a later Flush can try again.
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
