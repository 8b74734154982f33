#include "platform/File.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace stovix {
namespace {

TEST(ReadFileText, GivesTheWholeFileOrNothing)
{
    const test::TempDir folder;
    // Longer than one read, with bytes that are not text.
    std::string content(10000, 'x');
    content[0] = '\0';
    content[4096] = '\r';
    content.back() = '\xff';
    std::ofstream(folder / "file", std::ios::binary) << content;
    std::ofstream(folder / "empty", std::ios::binary);

    EXPECT_EQ(ReadFileText(folder / "file"), content);
    EXPECT_EQ(ReadFileText(folder / "empty"), std::string());
    EXPECT_EQ(ReadFileText(folder / "missing"), std::nullopt);
    EXPECT_EQ(ReadFileText(folder.Path()), std::nullopt);  // a folder cannot be read
}

}  // namespace
}  // namespace stovix
