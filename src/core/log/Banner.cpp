/*
 * Formats a time with a small set of strftime codes, taking day and month names from its own
 * tables so that the locale has no say. The two banners are fixed formats passed through
 * FormatEnglishTime.
 */
#include "core/log/Banner.h"

#include <array>
#include <cstdio>

namespace stovix {
namespace {

// Indexed by tm_wday, where 0 is Sunday.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

void AppendNumber(std::string& out, int value, int width)
{
    // Room for any 32-bit value: "-2147483648" and its terminator take 12 bytes.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out += buffer;
}

}  // namespace

std::string FormatEnglishTime(const char* format, const std::tm& time)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        // A lone % at the end is copied here; otherwise ++p below would land on the terminator and
        // the loop would run past it.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'H': AppendNumber(out, time.tm_hour, 2); break;
        case 'M': AppendNumber(out, time.tm_min, 2); break;
        case 'S': AppendNumber(out, time.tm_sec, 2); break;
        case 'd': AppendNumber(out, time.tm_mday, 2); break;
        case 'Y': AppendNumber(out, time.tm_year + 1900, 4); break;
        // The remainder keeps values of 7 and more in range; a negative one makes at() throw.
        case 'A': out += kDays.at(static_cast<std::size_t>(time.tm_wday % 7)); break;
        case 'B': out += kMonths.at(static_cast<std::size_t>(time.tm_mon % 12)); break;
        case '%': out += '%'; break;
        default: out += '%'; out += *p;
        }
    }
    return out;
}

std::string StartBanner(const std::tm& time)
{
    return FormatEnglishTime("* Started at %H:%M:%S - %A, %B %d, %Y *", time);
}

std::string EndBanner(const std::tm& time)
{
    return FormatEnglishTime("* Ended at %H:%M:%S - %A, %B %d, %Y *\n", time);
}

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's struct, so threads do not share a static result.
    localtime_r(&now, &local);
    return local;
}

}  // namespace stovix
