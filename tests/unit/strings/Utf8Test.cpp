/*
 * Tests UTF-8 checks at two levels: the length of the sequence that opens a view, 0 if it is ill
 * formed or absent, and the validity of a whole text, which one bad sequence spoils.
 */
#include "core/strings/Utf8.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(Utf8Test, SequenceLengthAcceptsWellFormedSequencesOnly)
{
    // A hex escape swallows every hex digit after it, so the plain byte 0x41 is escaped too; an A
    // would join \x82.
    const struct {
        const char* name;
        std::string_view bytes;
        std::size_t length;
    } cases[] = {
        {"ascii", "A", 1},
        {"two bytes", "\xC3\xBC", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4},
        {"Latin-1 byte", "\xFCr", 0},
        {"stray continuation", "\x80", 0},
        {"overlong two", "\xC0\xAF", 0},
        {"overlong three", "\xE0\x80\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"bad second continuation", "\xE2\x82\x41", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << c.name;
}

TEST(Utf8Test, ValidityOfWholeTexts)
{
    EXPECT_TRUE(IsValidUtf8("J\xC3\xBCrgen \xE2\x82\xAC"));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("J\xFCrgen"));
    // The lead byte C3 promises a second byte that never comes.
    EXPECT_FALSE(IsValidUtf8("ok\xC3"));
}

}  // namespace
}  // namespace stovix
