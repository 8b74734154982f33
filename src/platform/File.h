#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace stovix {

// A file opened for reading, or for writing a new content that replaces the file whole.
//
// Writing goes to a temporary file beside the target; Close syncs it to the disk and makes it the
// target in one step (replacing an existing file of that name). When anything failed, or the file
// is closed by Abort or by the destructor, the temporary file is removed: a half-written file
// never appears under the target's name, and an existing file of that name stays as it was.
// A target that exists and is no regular file (a terminal, a pipe, /dev/null) has nothing to
// replace: it is written directly.
class CFile {
public:
    enum class OpenMode { Read, WriteCreate };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False when the file cannot be opened (or its temporary file created); Error() tells why.
    bool Open(const std::filesystem::path& path, OpenMode mode);
    bool IsOpen() const { return m_fd >= 0; }

    // Writes all `length` bytes. False on failure; the file then can only be aborted.
    virtual bool Write(const void* data, std::size_t length);

    // Reads up to `length` bytes, fewer only at the end of the file. Returns the count (0 at the
    // end), or -1 on an input error.
    virtual std::ptrdiff_t Read(void* destination, std::size_t length);

    // Reading: closes. Writing: flushes the content to the disk and puts it under the target's
    // name; false (and nothing left behind) when that or any earlier write failed.
    bool Close();

    // Closes without keeping anything written.
    void Abort();

    // The operating system's error number of the last failure, 0 when none.
    int Error() const { return m_error; }

protected:
    // A failure a derived class detected (kept as the error, and a write then cannot be kept).
    void Fail(int error);

private:
    int m_fd = -1;
    OpenMode m_mode = OpenMode::Read;
    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    bool m_failed = false;
    int m_error = 0;
};

// Whether a CFile can write `path` (a new file can be made beside it), without touching `path`
// itself. Returns 0, or the operating system's error number.
int CheckWritable(const std::filesystem::path& path);

// Gives `path` the content `text` whole through a CFile: the complete text or, on any failure,
// nothing new (the temporary file removed, an existing file untouched). Returns 0, or the
// operating system's error number.
int WriteWholeFile(const std::filesystem::path& path, const std::string& text);

// The whole of a small file, read without the C++ streams (which set up the locale on first use);
// nothing when it cannot be opened or read.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

}  // namespace stovix
