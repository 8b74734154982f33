#include "platform/File.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write that stops part way (a limit on the size of files, as a full disk does) leaves no
// temporary file and no half of the text behind, and an older file of that name as it was.
TEST(WriteWholeFile, GivesTheWholeTextOrNothingNew)
{
    const std::string text(10000, 'x');
    struct Case {
        const char* name;
        const char* old;  // the file's content before, if there is one
        rlim_t limit;     // 0: none
        int error;
        std::string after;  // empty: no file
    } cases[] = {
        {"a new file", nullptr, 0, 0, text},
        {"over an old file", "old\n", 0, 0, text},
        {"a new file that does not fit", nullptr, 4096, EFBIG, ""},
        {"an old file, the new text does not fit", "old\n", 4096, EFBIG, "old\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir folder;
        const auto file = folder / "out.txt";
        if (c.old)
            std::ofstream(file) << c.old;
        int error = -1;
        if (c.limit != 0) {
            const test::FileSizeLimit limit(c.limit);
            error = WriteWholeFile(file, text);
        } else {
            error = WriteWholeFile(file, text);
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadFileText(file).value_or(""), c.after);
        EXPECT_EQ(Names(folder.Path()),
                  c.after.empty() ? std::vector<std::string>{} : std::vector<std::string>{"out.txt"});
    }
}

// A terminal, a pipe or a device has nothing to replace: it is written directly, and its name
// (here a link to it) stays what it was.
TEST(WriteWholeFile, WritesATargetThatIsNoRegularFileDirectly)
{
    const test::TempDir folder;
    std::filesystem::create_symlink("/dev/null", folder / "null");
    std::filesystem::create_symlink("/dev/full", folder / "full");
    EXPECT_EQ(WriteWholeFile(folder / "null", "text\n"), 0);
    EXPECT_EQ(WriteWholeFile(folder / "full", "text\n"), ENOSPC);
    EXPECT_EQ(CheckWritable(folder / "full"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "null"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "full"));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"full", "null"}));
}

TEST(CheckWritable, TellsWhetherTheFileCanBeMadeWithoutMakingIt)
{
    const test::TempDir folder;
    EXPECT_EQ(CheckWritable(folder / "new.txt"), 0);
    EXPECT_EQ(CheckWritable(folder / "missing" / "new.txt"), ENOENT);
    EXPECT_EQ(CheckWritable(folder.Path()), EISDIR);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace stovix
