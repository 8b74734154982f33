/*
 * Checks run ids from both sides: UuidV4Text and NewRunId make them, and RunIdFrom accepts one
 * given as text or returns nullopt.
 */
#include "core/diagnostic/RunId.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace stovix {
namespace {

TEST(RunIdTest, RandomBytesBecomeAVersion4UuidText)
{
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xF0 + i);  // every version and variant bit set
    // Byte 6 goes from f6 to 46 and byte 8 from f8 to b8: the version replaces the upper four
    // bits, the variant the upper two. The zero input then shows that these bits are set as well
    // as cleared.
    EXPECT_EQ(UuidV4Text(bytes), "f0f1f2f3-f4f5-46f7-b8f9-fafbfcfdfeff");
    EXPECT_EQ(UuidV4Text({}), "00000000-0000-4000-8000-000000000000");

    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // The set drops repeats, so a size of 100 means that no two ids were equal.
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const std::string id = NewRunId();
        EXPECT_TRUE(std::regex_match(id, uuid4)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST(RunIdTest, AnyUuidIsTakenInLowerCaseAndAnythingElseRefused)
{
    const struct {
        const char* text;
        std::optional<std::string> id;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "6ba7b810-9dad-11d1-80b4-00c04fd430c8"},  // version 1
        {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
        {"", std::nullopt},
        {"0f8fad5bd9cb469fa16570867728950e", std::nullopt},        // without its hyphens
        {"{0f8fad5b-d9cb-469f-a165-70867728950e}", std::nullopt},  // braced
        {"0f8fad5b-d9cb-469f-a165-70867728950", std::nullopt},     // a digit short
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", std::nullopt},   // a digit more
        {"0f8fad5b-d9cb-469f-a165_70867728950e", std::nullopt},
        {"0f8fad5g-d9cb-469f-a165-70867728950e", std::nullopt},
        {"0f8fad5b-d9cb-469f-a165-70867728950e\n", std::nullopt},
        {"run-1", std::nullopt},
    };
    // PrintToString quotes and escapes the text, which keeps the empty case and the trailing
    // newline recognisable in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(RunIdFrom(c.text), c.id) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace stovix
