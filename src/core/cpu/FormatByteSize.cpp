/*
 * Formats a byte count for display by scaling it as a floating-point number and appending the unit
 * reached.
 */
#include "core/cpu/FormatByteSize.h"

#include <array>
#include <cstdio>

namespace stovix {

std::string FormatByteSize(std::uint64_t value, int decimals)
{
    static constexpr std::array<const char*, 5> kUnits = {" bytes", " KB", " MB", " GB", " TB"};
    auto x = static_cast<double>(value);
    std::size_t unit = 0;
    // The limit is 1000, not 1024: 1000 stays "1000 bytes", while 1001 with two decimals becomes
    // "0.98 KB".
    while (x > 1000.0) {
        x /= 1024.0;
        ++unit;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals < 0 ? 0 : decimals, x);
    std::string text = number;
    if (unit < kUnits.size())
        text += kUnits[unit];
    return text;
}

}  // namespace stovix
