/*
 * Feeds byte counts to the formatter and free-memory figures to the total-memory text, and
 * compares the exact strings. A unit applies once the value exceeds 1000 of the one below, yet the
 * division is by 1024, so 1001 reads 0.98 KB.
 */
#include "core/cpu/FormatByteSize.h"
#include "core/cpu/SysInfo.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

struct SizeCase {
    std::uint64_t value;
    int decimals;
    const char* text;
};

TEST(FormatByteSize, ThresholdThousandDivisorTwentyFour)
{
    const SizeCase cases[] = {
        {0, 0, "0 bytes"},
        {1000, 2, "1000.00 bytes"},  // not above the threshold
        {1001, 2, "0.98 KB"},
        {1024, 0, "1 KB"},
        {1024000, 2, "1000.00 KB"},
        {1024001, 2, "0.98 MB"},
        {268550144, 0, "256 MB"},
        {268550144, 2, "256.11 MB"},
        {8ull << 30, 1, "8.0 GB"},
        {3ull << 40, 0, "3 TB"},
        {5ull << 50, 0, "5"},  // no unit beyond TB
        {18446744073709551615ull, 2, "16.00"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(FormatByteSize(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(TotalMemoryText, AddsTheFirst640KilobytesAndShowsWholeUnits)
{
    // The text counts 640 * 1024 = 655360 bytes more than its argument, so an argument of zero
    // still shows 640 KB.
    EXPECT_EQ(SysInfo::TotalMemoryText(267894784), "256 MB");  // 268550144 bytes, 256.11 MB
    EXPECT_EQ(SysInfo::TotalMemoryText(0), "640 KB");
    EXPECT_EQ(SysInfo::TotalMemoryText(16ull << 30), "16 GB");
}

}  // namespace
}  // namespace stovix
