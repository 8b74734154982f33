#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stovix {

// Turns one buffer of `length` bytes into the bytes that go to the file, written to `work`
// (which holds length + 16 bytes). Returns their count, or a negative error.
using FileWriteCallback = int (*)(const std::uint8_t* data, std::size_t length, std::uint8_t* work, void* context);
// Turns `rawLength` bytes read from the file into plain bytes in `destination` (which holds
// rawLength bytes). Returns their count, or a negative error.
using FileReadCallback = int (*)(const std::uint8_t* raw, std::size_t rawLength, std::uint8_t* destination,
                                 void* context);

// A file that passes every buffer through a write callback on its way to the disk and through a
// read callback on its way back. Without callbacks it behaves as a plain file.
//
// With a write callback, each Write hands the callback pieces of at most (buffer size - 1) bytes,
// so that a padding cipher such as EncryptPiece gives pieces of at most `bufferSize` bytes; every
// piece but the last is exactly that long. With a read callback, each Read takes at most
// `bufferSize` raw bytes from the file as one unit for the callback: the units of the writer.
class CFileEx : public CFile {
public:
    explicit CFileEx(std::size_t bufferSize);

    void SetWriteCallback(FileWriteCallback callback, void* context);
    void SetReadCallback(FileReadCallback callback, void* context);

    // False when the callback refused a piece or the file could not take it.
    bool Write(const void* data, std::size_t length) override;

    // Reads one unit of at most min(length, buffer size) raw bytes and returns the callback's
    // plain bytes: their count, 0 at the end of the file, or a negative value when the file
    // could not be read (-1, Error() set) or the callback refused the unit (its error).
    std::ptrdiff_t Read(void* destination, std::size_t length) override;

private:
    std::size_t m_bufferSize;
    std::vector<std::uint8_t> m_work;  // buffer size + 16 bytes
    FileWriteCallback m_writeCallback = nullptr;
    void* m_writeContext = nullptr;
    FileReadCallback m_readCallback = nullptr;
    void* m_readContext = nullptr;
};

}  // namespace stovix
