/*
 * Makes run ids from random bytes and checks ids given as text. Both ways give lower case with
 * dashes at the same places, so two ids can be compared as plain strings.
 */
#include "core/diagnostic/RunId.h"

#include "platform/RandomBytes.h"

namespace stovix {

std::string NewRunId()
{
    std::array<std::uint8_t, 16> bytes{};
    FillRandomBytes(bytes.data(), bytes.size());
    return UuidV4Text(bytes);
}

std::string UuidV4Text(std::array<std::uint8_t, 16> bytes)
{
    // The high half of the byte becomes 4 and the low half stays random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // Only the top two bits are fixed, so 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10: RFC 4122
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits a byte put these dashes at text positions 8, 13, 18 and 23, where RunIdFrom
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<std::string> RunIdFrom(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::string id;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            id += c;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
            id += c;
        } else if (c >= 'A' && c <= 'F') {
            id += static_cast<char>(c - 'A' + 'a');
        } else {
            return std::nullopt;
        }
    }
    return id;
}

}  // namespace stovix
