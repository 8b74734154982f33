/*
 * Finds the local date and time at which a certificate's month ends and compares it with the
 * present. A stored issue time passes through UnwrapIssueTime and then CertificateValidUntil. The
 * expiry test and the notice both take this path, so they work from the same end.
 */
#include "core/certificate/CertificateExpiry.h"

#include <ctime>

namespace stovix {
namespace {

int DaysInMonth(int year, int month)  // month 0..11, year as in struct tm (since 1900)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 1)
        return kDays[month];
    const int y = year + 1900;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap ? 29 : 28;
}

}  // namespace

std::int64_t UnwrapIssueTime(std::int64_t storedIssueTime, std::int64_t now)
{
    // The unsigned difference wraps modulo 2^32 and the cast makes it a signed distance. With now
    // = 2147483748 and a stored -2147483598, the low bits differ by 50, so the result is
    // 2147483698, just past the 32-bit limit.
    const auto offset =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(storedIssueTime));
    return now - offset;
}

std::optional<std::int64_t> CertificateValidUntil(std::int64_t issueTime)
{
    const auto issued = static_cast<std::time_t>(issueTime);
    std::tm local{};
    if (localtime_r(&issued, &local) == nullptr)
        return std::nullopt;
    // December is month 11, so the increment gives 12, which becomes January of the next year.
    if (++local.tm_mon == 12) {
        local.tm_mon = 0;
        ++local.tm_year;
    }
    const int lastDay = DaysInMonth(local.tm_year, local.tm_mon);
    // Clamped before mktime, which would otherwise carry the surplus days into the following
    // month. For 31 January 2023, lastDay is 28 and the end is 28 February, not 3 March.
    if (local.tm_mday > lastDay)
        local.tm_mday = lastDay;
    local.tm_isdst = -1;  // the clock time, whatever the season then
    const std::time_t until = std::mktime(&local);
    if (until == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(until);
}

bool CertificateExpired(std::int64_t storedIssueTime, std::int64_t now)
{
    const std::optional<std::int64_t> until = CertificateValidUntil(UnwrapIssueTime(storedIssueTime, now));
    // The comparison is strict: the final second itself still counts as valid.
    return until && now > *until;
}

std::string ExpiredNoticeText(std::int64_t storedIssueTime, std::int64_t now)
{
    std::string text = "This certificate has expired: a certificate is valid for one month only";
    const std::optional<std::int64_t> until = CertificateValidUntil(UnwrapIssueTime(storedIssueTime, now));
    std::tm local{};
    const auto t = static_cast<std::time_t>(until.value_or(0));
    char day[64];
    std::size_t n = 0;
    if (until && localtime_r(&t, &local) != nullptr)
        n = std::strftime(day, sizeof day, "%B %d, %Y", &local);
    // Without a formatted date the sentence simply ends after "only".
    if (n > 0)
        text += ", and this one was valid until " + std::string(day, n);
    return text + ".";
}

}  // namespace stovix
