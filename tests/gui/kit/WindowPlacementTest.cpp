#include "gui/kit/WindowPlacement.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(WindowPlacement, ReadsSixNumbersOrNothing)
{
    struct Case {
        const char* text;
        std::optional<WindowPlacement> expected;
    };
    const WindowPlacement sample{10, 20, 610, 420, 1, 0};
    const Case cases[] = {
        {"10,20,610,420,1,0", sample},
        {" 10, 20,\t610,420,1,0", sample},          // blanks before a number are skipped
        {"10,20,610,420,1,0 and more", sample},     // what follows the sixth number is ignored
        {"+10,20,610,420,1,0", sample},
        {"-5,-6,100,200,3,2", WindowPlacement{-5, -6, 100, 200, 3, 2}},
        {"", std::nullopt},
        {"10,20,610,420,1", std::nullopt},
        {"10,20,610,420,1,", std::nullopt},
        {"10 ,20,610,420,1,0", std::nullopt},       // the comma must follow the digits
        {"10;20;610;420;1;0", std::nullopt},
        {"a,20,610,420,1,0", std::nullopt},
        {"+-10,20,610,420,1,0", std::nullopt},
        {"99999999999,20,610,420,1,0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowPlacement::Parse(c.text), c.expected);
    }
}

TEST(WindowPlacement, WritesWhatItReads)
{
    const WindowPlacement placement{-8, 0, 1200, 100, 3, 2};
    EXPECT_EQ(placement.Format(), "-8,0,1200,100,3,2");
    EXPECT_EQ(WindowPlacement::Parse(placement.Format()), placement);
}

}  // namespace
}  // namespace stovix
