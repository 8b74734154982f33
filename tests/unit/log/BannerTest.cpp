/*
 * Checks the start and end banners and FormatEnglishTime against fixed times, with names in
 * English whatever the locale.
 */
#include "core/log/Banner.h"

#include <clocale>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11. The
// weekday is stored as given, not worked out from the date.
std::tm Time(int year, int month, int day, int weekday, int h, int m, int s)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = weekday;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

TEST(BannerTest, StartAndEndBannersUseEnglishNamesAndTwoDigitFields)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // ignored where not installed; names stay English anyway
    const std::tm t = Time(2026, 12, 5, 6, 2, 7, 9);
    EXPECT_EQ(StartBanner(t), "* Started at 02:07:09 - Saturday, December 05, 2026 *");
    EXPECT_EQ(EndBanner(t), "* Ended at 02:07:09 - Saturday, December 05, 2026 *\n");
    // Back to the locale a program starts with, as the setting is shared by the whole process.
    std::setlocale(LC_ALL, "C");
}

TEST(BannerTest, EveryDayAndMonthName)
{
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (int i = 0; i < 12; ++i) {
        // The dates need not exist: i = 1 gives Monday, February 31. Only the fields are
        // formatted.
        const std::tm t = Time(1999, i + 1, 31, i % 7, 23, 59, 58);
        EXPECT_EQ(FormatEnglishTime("%A %B %d %Y %H:%M:%S %%", t),
                  std::string(days[i % 7]) + " " + months[i] + " 31 1999 23:59:58 %");
    }
}

}  // namespace
}  // namespace stovix
