/*
 * Checks how long a certificate is valid and how its 32-bit issue time is interpreted.
 * CertificateValidUntil gives the last valid second, CertificateExpired compares the current time
 * with it, and UnwrapIssueTime first restores a time that no longer fitted the file. Times are
 * built from local calendar dates, because validity counts calendar months and not a fixed number
 * of days.
 */
#include "core/certificate/CertificateExpiry.h"

#include <ctime>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// Seconds since 1970 of a local date and time (whatever the test machine's zone).
std::int64_t Local(int year, int month, int day, int hour = 10, int minute = 0, int second = 0)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: January 2024 is year 124, month 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime find out whether daylight saving time applies on that date, so two dates on
    // either side of a clock change keep the same hour.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

TEST(CertificateExpiryTest, ACertificateIsValidForOneCalendarMonth)
{
    struct Case {
        const char* name;
        std::int64_t issued;
        std::int64_t until;
    };
    // When the next month lacks the day, its last day counts: 31 January leads to 28 February in
    // 2023 and to 29 February in 2024. The time of day is kept.
    const Case cases[] = {
        {"mid-month", Local(2024, 1, 15), Local(2024, 2, 15)},
        {"over the year's end", Local(2023, 12, 20, 23, 59, 59), Local(2024, 1, 20, 23, 59, 59)},
        {"31 January in a leap year", Local(2024, 1, 31), Local(2024, 2, 29)},
        {"31 January", Local(2023, 1, 31), Local(2023, 2, 28)},
        {"31 March", Local(2023, 3, 31), Local(2023, 4, 30)},
        {"30 January", Local(2023, 1, 30), Local(2023, 2, 28)},
        {"28 February", Local(2023, 2, 28), Local(2023, 3, 28)},
        {"early 2004", Local(2004, 11, 9, 8, 30), Local(2004, 12, 9, 8, 30)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CertificateValidUntil(c.issued), c.until) << c.name;
        EXPECT_FALSE(CertificateExpired(c.issued, c.issued)) << c.name;
        // The limit is inclusive: the second `until` itself is still valid and the next one is
        // not.
        EXPECT_FALSE(CertificateExpired(c.issued, c.until)) << c.name;
        EXPECT_TRUE(CertificateExpired(c.issued, c.until + 1)) << c.name;
        EXPECT_TRUE(CertificateExpired(c.issued, c.until + 400 * 86400)) << c.name;
    }
}

TEST(CertificateExpiryTest, TheStoredLow32BitsAreReadNearNow)
{
    // Issued in 2040: the file gives it back as a time in 1904.
    const std::int64_t issued = Local(2040, 5, 1);
    // Repeats what storing does: keep the low 32 bits, then read them as signed. A time in 2040 is
    // above 2^31, so it comes out 2^32 too small; a current time near 2040 lets the function add
    // that back.
    const std::int64_t stored = static_cast<std::int32_t>(static_cast<std::uint32_t>(issued));
    ASSERT_LT(stored, 0);
    EXPECT_EQ(UnwrapIssueTime(stored, issued + 10 * 86400), issued);
    EXPECT_FALSE(CertificateExpired(stored, issued + 10 * 86400));
    EXPECT_TRUE(CertificateExpired(stored, issued + 40 * 86400));

    // Times that fit are kept, also when the certificate is older or newer than now.
    const std::int64_t old = Local(2004, 11, 9);
    // Shifts come in steps of 2^32 seconds, about 136 years. 2004 is less than half a step from
    // both 2025 and 1990, so any shift would move it further away.
    EXPECT_EQ(UnwrapIssueTime(old, Local(2025, 1, 1)), old);
    EXPECT_EQ(UnwrapIssueTime(old, Local(1990, 1, 1)), old);
    EXPECT_EQ(UnwrapIssueTime(0, 0), 0);
}

TEST(CertificateExpiryTest, TheNoticeNamesTheLastValidDay)
{
    const std::int64_t issued = Local(2024, 1, 15);
    // Issue, expiry and current date fall in different months, so finding February 15 shows that
    // the notice gives the end of validity and neither of the other two.
    const std::string notice = ExpiredNoticeText(issued, Local(2024, 6, 1));
    EXPECT_NE(notice.find("expired"), std::string::npos) << notice;
    EXPECT_NE(notice.find("one month"), std::string::npos) << notice;
    EXPECT_NE(notice.find("February 15, 2024"), std::string::npos) << notice;
}

}  // namespace
}  // namespace stovix
