/*
 * Brings certificate text of either encoding to UTF-8: valid UTF-8 passes through unchanged, and
 * anything else is mapped byte by byte from Windows-1252.
 */
#include "core/certificate/Windows1252.h"

#include "core/strings/Utf8.h"

#include <array>
#include <cstdint>

namespace stovix {
namespace {

// 0x80 to 0x9F; every other byte is the code point of the same number.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed; without the cast, 0x80 would compare as a negative number
        // and miss the table range.
        const auto byte = static_cast<std::uint8_t>(c);
        AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte);
    }
    return out;
}

std::string NarrowCertificateText(std::string bytes)
{
    // Windows-1252 bytes that happen to form valid UTF-8, such as C3 A9, are also kept as they
    // are.
    if (IsValidUtf8(bytes))
        return bytes;
    return Windows1252ToUtf8(bytes);
}

}  // namespace stovix
