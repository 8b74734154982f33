/*
 * Checks a date-time stored as a count of days, with 0.0 at midnight on 30 December 1899 and the
 * fraction giving the time of day. The parameterized test converts calendar parts to the number
 * and the number back to parts. The others cover formatting, rounding to seconds, arithmetic
 * across zero, the limits of the range and the current time.
 */
#include "platform/OleDateTime.h"

#include <ctime>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// Below zero the whole part counts days backwards while the fraction still runs forwards from
// midnight. So -1.25 is 06:00 on 29 December 1899, and -2.75 is 18:00 on the 28th.
struct DateCase {
    int year, month, day, hour, minute, second;
    double value;
};

class OleDateTimeValueTest : public testing::TestWithParam<DateCase> {};

TEST_P(OleDateTimeValueTest, PartsAndValueAgreeBothWays)
{
    const DateCase& c = GetParam();
    const OleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
    ASSERT_TRUE(date.IsValid());
    EXPECT_DOUBLE_EQ(date.Value(), c.value);

    OleDateTime::Parts parts;
    ASSERT_TRUE(OleDateTime(c.value).GetParts(parts));
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(parts.hour, c.hour);
    EXPECT_EQ(parts.minute, c.minute);
    EXPECT_EQ(parts.second, c.second);
}

INSTANTIATE_TEST_SUITE_P(Dates, OleDateTimeValueTest,
                         testing::Values(DateCase{1899, 12, 30, 0, 0, 0, 0.0}, DateCase{1899, 12, 31, 12, 0, 0, 1.5},
                                         DateCase{1900, 1, 1, 0, 0, 0, 2.0}, DateCase{1899, 12, 29, 6, 0, 0, -1.25},
                                         DateCase{1899, 12, 28, 18, 0, 0, -2.75},
                                         DateCase{2000, 1, 1, 0, 0, 0, 36526.0},
                                         DateCase{2000, 2, 29, 6, 0, 0, 36585.25},
                                         DateCase{9999, 12, 31, 0, 0, 0, 2958465.0},
                                         DateCase{100, 1, 1, 0, 0, 0, -657434.0}));

TEST(OleDateTime, FormatShowsTheTimeOfDayOnly)
{
    const OleDateTime start(2024, 3, 9, 22, 30, 0);
    const OleDateTime finish = start + 3.0 / 24.0;
    EXPECT_EQ(start.Format("%H:%M:%S"), "22:30:00");
    EXPECT_EQ(finish.Format("%H:%M:%S"), "01:30:00");
    EXPECT_EQ(finish.Format("%Y-%m-%d"), "2024-03-10");
    // A span held as a date-time: 30 hours shows as 06:00:00.
    EXPECT_EQ(OleDateTime(1.25).Format("%H:%M:%S"), "06:00:00");
    EXPECT_EQ(OleDateTime(0.0).Format("%A %d %B %Y"), "Saturday 30 December 1899");
}

TEST(OleDateTime, BreakingDownRoundsToTheNearestSecond)
{
    // One hour computed as a difference is a hair below 1/24.
    const OleDateTime start(2024, 3, 9, 22, 30, 0);
    const OleDateTime later(2024, 3, 9, 23, 30, 0);
    EXPECT_EQ(OleDateTime(later - start).Format("%H:%M:%S"), "01:00:00");
    EXPECT_EQ(OleDateTime(1.0 / 86400.0 * 0.4).Format("%H:%M:%S"), "00:00:00");
    EXPECT_EQ(OleDateTime(1.0 / 86400.0 * 0.6).Format("%H:%M:%S"), "00:00:01");
    // This is less than a tenth of a millisecond before midnight, so rounding carries into the
    // next day, 31 December.
    EXPECT_EQ(OleDateTime(1.0 - 1e-9).Format("%d %H:%M:%S"), "31 00:00:00");
}

TEST(OleDateTime, SpansAreContinuousAcrossZero)
{
    const OleDateTime noonBefore(-1.5);  // 29 December 1899, 12:00
    // Adding the stored numbers directly would give -0.5. The sum has to be made on a continuous
    // scale, where -1.5 stands for -1 + 0.5 = -0.5, and one day more is 0.5.
    const OleDateTime after = noonBefore + 1.0;
    EXPECT_DOUBLE_EQ(after.Value(), 0.5);
    EXPECT_DOUBLE_EQ(after - noonBefore, 1.0);
    // On the continuous scale the result is -0.25, which is day -1 plus 0.75 of a day, stored as
    // -1.75.
    EXPECT_DOUBLE_EQ((OleDateTime(0.25) - 0.5).Value(), -1.75);  // 29 December, 18:00
    EXPECT_TRUE(noonBefore < after);
    EXPECT_TRUE(OleDateTime(-1.25) < OleDateTime(-1.75));  // 06:00 comes before 18:00 that day
    EXPECT_TRUE(OleDateTime(2.0) >= OleDateTime(2.0));
}

TEST(OleDateTime, OutOfRangeIsInvalidAndFormatsEmpty)
{
    // These two values lie one day outside the last and first dates of the table above, 2958465
    // and -657434.
    EXPECT_FALSE(OleDateTime(2958466.0).IsValid());
    EXPECT_FALSE(OleDateTime(-657435.0).IsValid());
    EXPECT_FALSE(OleDateTime(2024, 2, 30, 0, 0, 0).IsValid());
    EXPECT_FALSE(OleDateTime(2023, 2, 29, 0, 0, 0).IsValid());
    EXPECT_FALSE(OleDateTime(2024, 1, 1, 24, 0, 0).IsValid());
    EXPECT_FALSE(OleDateTime(99, 1, 1, 0, 0, 0).IsValid());
    EXPECT_EQ(OleDateTime(3e6).Format("%H:%M:%S"), "");
    // The start is valid, being noon on the last day; the addition alone takes it out of range.
    EXPECT_FALSE((OleDateTime(2958465.5) + 1.0).IsValid());
    OleDateTime invalid(3e6);
    EXPECT_FALSE((invalid + 1.0).IsValid());
    EXPECT_FALSE((invalid + -1e7).IsValid());
}

TEST(OleDateTime, NowIsTheLocalTimeToTheSecond)
{
    // The clock is read on both sides of Now, so the result can be bounded even if a second ticks
    // over in between.
    const std::time_t before = std::time(nullptr);
    const OleDateTime now = OleDateTime::Now();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(now.IsValid());
    std::tm local{};
    localtime_r(&before, &local);
    // The tm structure counts years from 1900 and months from 0, while OleDateTime takes calendar
    // numbers.
    const OleDateTime expectedLow(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec);
    EXPECT_GE(now, expectedLow);
    // The difference is in days, so the seconds are divided by 86400. The extra second leaves room
    // for a tick and for floating-point error.
    EXPECT_LE(now - expectedLow, (after - before + 1) / 86400.0);
}

}  // namespace
}  // namespace stovix
