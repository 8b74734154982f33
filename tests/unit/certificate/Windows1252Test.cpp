#include "core/certificate/Windows1252.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(Windows1252Test, BytesBecomeTheirCharacters)
{
    const struct {
        std::string_view bytes;
        const char* utf8;
    } cases[] = {
        {"J\xFCrgen", "J\xC3\xBCrgen"},  // Latin-1 range
        {"\x80 5", "\xE2\x82\xAC 5"},    // euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},                                      // Y with diaeresis, both ways
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1 controls
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.utf8;
}

TEST(Windows1252Test, OurUtf8TextsStayAsTheyAreAndOthersAreDecoded)
{
    EXPECT_EQ(NarrowCertificateText("J\xC3\xBCrgen"), "J\xC3\xBCrgen");
    EXPECT_EQ(NarrowCertificateText("J\xFCrgen"), "J\xC3\xBCrgen");
    // One byte that is not UTF-8 makes the whole text Windows-1252.
    EXPECT_EQ(NarrowCertificateText("\xC3\xBC \xFC"), "\xC3\x83\xC2\xBC \xC3\xBC");
    EXPECT_EQ(NarrowCertificateText(""), "");
}

}  // namespace
}  // namespace stovix
