/*
 * Reads and writes the certificate's byte format through one buffer in front of a CFile. Values go
 * out through WriteBytes, which flushes whenever the buffer is full, and come in through
 * ReadBytes, which calls Fill when it runs dry. Both directions share m_buffer and m_position, and
 * a call for the wrong direction throws. A storing archive needs a final Close, or the bytes still
 * buffered never reach the file.
 */
#include "core/certificate/Archive.h"

#include "core/certificate/Windows1252.h"
#include "core/strings/Utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace stovix {
namespace {

// Marker values inside a length prefix; a real length of the same width must stay below them.
constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kWideMark = 0xFFFE;
constexpr std::uint16_t kWordEscape = 0xFFFF;
constexpr std::uint32_t kLongestText = 0xFFFFFFFE;

// UTF-16LE bytes (an even count) to UTF-8.
std::string Utf16ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t count = bytes.size() / 2;
    // The casts matter where char is signed: a low byte of 0x80 or more would otherwise fill the
    // high byte with ones.
    auto unit = [&bytes](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = unit(i);
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600. Testing i + 1 first keeps the look-ahead inside the
        // text.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

// A buffer size of 0 is raised to 1, since WriteBytes would never get on without room. The file is
// held by reference and must outlive the archive.
CArchive::CArchive(CFile& file, Mode mode, std::size_t bufferSize)
    : m_file(file), m_mode(mode), m_buffer(std::max<std::size_t>(bufferSize, 1))
{
}

void CArchive::WriteInt32(std::int32_t value)
{
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void CArchive::WriteUInt32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    WriteBytes(bytes, sizeof bytes);
}

void CArchive::WriteText(std::string_view text)
{
    // Checked before the cast to 32 bits, which would cut a longer size down unnoticed.
    if (text.size() > kLongestText)
        throw ArchiveError(ArchiveError::Kind::TooLong, "text too long for an archive");
    const auto length = static_cast<std::uint32_t>(text.size());
    // The longest prefix is 1 + 2 + 4 bytes. A length of 300 gives FF 2C 01, and 70000 gives FF FF
    // FF 70 11 01 00.
    std::uint8_t prefix[7];
    std::size_t prefixLength = 0;
    if (length < kByteEscape) {
        prefix[prefixLength++] = static_cast<std::uint8_t>(length);
    } else {
        prefix[prefixLength++] = kByteEscape;
        const std::uint32_t word = length < kWideMark ? length : kWordEscape;
        prefix[prefixLength++] = static_cast<std::uint8_t>(word);
        prefix[prefixLength++] = static_cast<std::uint8_t>(word >> 8);
        if (word == kWordEscape)
            for (int shift = 0; shift < 32; shift += 8)
                prefix[prefixLength++] = static_cast<std::uint8_t>(length >> shift);
    }
    WriteBytes(prefix, prefixLength);
    WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void CArchive::WriteBytes(const std::uint8_t* data, std::size_t length)
{
    if (m_mode != Mode::Store)
        throw ArchiveError(ArchiveError::Kind::WrongMode, "archive is not storing");
    while (length > 0) {
        // Room is at least 1 here, because a full buffer is flushed at once at the end of each
        // pass.
        const std::size_t room = m_buffer.size() - m_position;
        const std::size_t n = std::min(room, length);
        std::memcpy(m_buffer.data() + m_position, data, n);
        m_position += n;
        data += n;
        length -= n;
        if (m_position == m_buffer.size())
            Flush();
    }
}

void CArchive::Flush()
{
    if (m_position == 0)
        return;
    const std::size_t count = m_position;
    // Emptied before the write, so that after a failure a later Flush or Close does not send the
    // same bytes again.
    m_position = 0;
    if (!m_file.Write(m_buffer.data(), count))
        throw ArchiveError(ArchiveError::Kind::FileError, "archive could not write its file");
}

// Has no effect on a loading archive and leaves the CFile itself open. A second call finds nothing
// buffered.
void CArchive::Close()
{
    if (m_mode == Mode::Store)
        Flush();
}

// Replaces the whole buffer, so it is called only when every byte in it has been handed out. False
// means the end of the file; for a negative count, the file's error code tells a failed read from
// refused contents.
bool CArchive::Fill()
{
    const std::ptrdiff_t n = m_file.Read(m_buffer.data(), m_buffer.size());
    if (n < 0) {
        if (m_file.Error() != 0)
            throw ArchiveError(ArchiveError::Kind::FileError, "archive could not read its file");
        throw ArchiveError(ArchiveError::Kind::Refused, "archive's file refused its contents");
    }
    m_position = 0;
    m_end = static_cast<std::size_t>(n);
    return n > 0;
}

// A value may straddle two buffers, so it is put together piece by piece. If the data ends
// partway, the bytes before the end are already used up when this throws.
void CArchive::ReadBytes(std::uint8_t* destination, std::size_t length)
{
    if (m_mode != Mode::Load)
        throw ArchiveError(ArchiveError::Kind::WrongMode, "archive is not loading");
    while (length > 0) {
        if (m_position == m_end && !Fill())
            throw ArchiveError(ArchiveError::Kind::EndOfData, "archive ended inside a value");
        const std::size_t n = std::min(m_end - m_position, length);
        std::memcpy(destination, m_buffer.data() + m_position, n);
        m_position += n;
        destination += n;
        length -= n;
    }
}

// An empty buffer alone does not mean the end, so this may read from the file; what it fetches
// stays buffered for the next read.
bool CArchive::AtEnd()
{
    if (m_mode != Mode::Load)
        throw ArchiveError(ArchiveError::Kind::WrongMode, "archive is not loading");
    return m_position == m_end && !Fill();
}

std::uint8_t CArchive::ReadByte()
{
    std::uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}

std::uint16_t CArchive::ReadUInt16()
{
    std::uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CArchive::ReadUInt32()
{
    std::uint8_t b[4];
    ReadBytes(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t CArchive::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

// Grows `bytes` only as far as the file really holds data, so a forged length cannot make
// the reader reserve memory the file does not back.
void CArchive::ReadInto(std::string& bytes, std::uint64_t length)
{
    constexpr std::uint64_t kStep = 64 * 1024;
    // A prefix that claims 4 GB in a file of 100 bytes costs one 64 KiB step before ReadBytes
    // throws.
    while (length > 0) {
        const auto n = static_cast<std::size_t>(std::min(length, kStep));
        const std::size_t old = bytes.size();
        bytes.resize(old + n);
        ReadBytes(reinterpret_cast<std::uint8_t*>(bytes.data() + old), n);
        length -= n;
    }
}

std::string CArchive::ReadText()
{
    // A length of 0xFF means that it is still to be settled, so the last test can serve both
    // forms. FF FE FF 05 sets wide and a length of 5 and skips that test; FF 2C 01 reaches it with
    // word = 300.
    bool wide = false;
    std::uint32_t length = ReadByte();
    if (length == kByteEscape) {
        std::uint16_t word = ReadUInt16();
        if (word == kWideMark) {
            wide = true;
            length = ReadByte();
            if (length == kByteEscape)
                word = ReadUInt16();
        }
        if (length == kByteEscape)
            length = word == kWordEscape ? ReadUInt32() : word;
    }

    std::string bytes;
    // A wide length counts two-byte characters. Doubling it in 64 bits keeps 0x80000000 from
    // wrapping to 0.
    ReadInto(bytes, wide ? 2 * static_cast<std::uint64_t>(length) : length);
    return wide ? Utf16ToUtf8(bytes) : NarrowCertificateText(std::move(bytes));
}

}  // namespace stovix
