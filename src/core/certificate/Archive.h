#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace stovix {

// Why an archive operation could not be completed.
class ArchiveError : public std::runtime_error {
public:
    enum class Kind {
        EndOfData,  // loading: the file ended inside a value
        Refused,    // loading: the file's read callback refused a unit (damaged contents)
        FileError,  // the file could not be read or written
        TooLong,    // storing: a text longer than the format can carry
        WrongMode,  // a store on a loading archive or a load on a storing one
    };
    ArchiveError(Kind kind, const char* what) : std::runtime_error(what), m_kind(kind) {}
    Kind GetKind() const { return m_kind; }

private:
    Kind m_kind;
};

// A storing or loading archive on a file: little-endian numbers and length-prefixed texts,
// buffered. A storing archive hands the file one full buffer at a time (and the rest on Close);
// a loading archive asks the file for one buffer's worth at a time. Failures throw ArchiveError.
//
// Texts are bytes (UTF-8, this system's code page) after a length prefix: 0..254 in one byte;
// 255..65533 as 0xFF and two bytes; longer as 0xFF, 0xFF 0xFF and four bytes. A loaded text that
// is not valid UTF-8 was written by a Windows program and is read as Windows-1252. Loading also
// accepts the wide form, 0xFF, 0xFE 0xFF, a prefix as above counting 16-bit characters and the
// UTF-16LE characters, and converts it to UTF-8 (unpaired surrogates become U+FFFD).
class CArchive {
public:
    enum class Mode { Store, Load };

    CArchive(CFile& file, Mode mode, std::size_t bufferSize);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == Mode::Store; }

    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteText(std::string_view text);

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::string ReadText();

    // Loading: true when the file holds no more bytes.
    bool AtEnd();

    // Storing: hands what is buffered to the file. Nothing is written by the destructor.
    void Close();

private:
    void WriteBytes(const std::uint8_t* data, std::size_t length);
    void Flush();
    void ReadBytes(std::uint8_t* destination, std::size_t length);
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    bool Fill();
    void ReadInto(std::string& bytes, std::uint64_t length);

    CFile& m_file;
    Mode m_mode;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0;  // storing: bytes buffered; loading: next byte to hand out
    std::size_t m_end = 0;       // loading: bytes in the buffer
};

}  // namespace stovix
