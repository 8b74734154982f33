/*
 * Checks CProfile against real ini files in a temporary folder: which entry a lookup finds, what a
 * write changes in the text, and what is left on disk when it fails. The fixture writes and reads
 * the file directly, around the profile, so whole texts can be compared down to the line ends. One
 * profile object serves a whole test while the file under it is written, replaced and removed. The
 * later tests look at the folder itself, since a save may leave no temporary file there.
 */
#include "platform/Profile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stovix {
namespace {

class ProfileTest : public testing::Test {
protected:
    // The stream is a temporary object, so it is flushed and closed at the end of the statement
    // and the next call sees the whole text. Opening it drops what the file held before.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Read() const { return test::ReadFile(file); }

    // Members are built in the order they are declared: file needs dir, and profile needs file.
    test::TempDir dir;
    std::filesystem::path file = dir / "Stovix.ini";
    CProfile profile{file};
};

TEST_F(ProfileTest, MissingFileSectionOrEntryReadsAsNothing)
{
    EXPECT_FALSE(profile.GetString("Stovix", "WindowPlacement"));
    Write("[Other]\nWindowPlacement=1\n[Stovix]\nSomething=2\n");
    EXPECT_FALSE(profile.GetString("Stovix", "WindowPlacement"));
    EXPECT_FALSE(profile.GetString("Missing", "Something"));
}

TEST_F(ProfileTest, ReadsLikeAPrivateProfile)
{
    // The lines carry one reading rule or more each: blanks around names and values, letter case,
    // comment lines, the first of two equal entries, and quotes that keep outer blanks.
    Write(
        "; a comment\r\n"
        "[Other]\r\n"
        "WindowPlacement=other\r\n"
        "  [ stovix ]  \r\n"
        "; WindowPlacement=commented\r\n"
        "  windowplacement  =  1,2,3,4,5,6  \r\n"
        "WindowPlacement=second\r\n"
        "Quoted=\" kept blanks \"\r\n"
        "Empty=\r\n");
    EXPECT_EQ(profile.GetString("Stovix", "WindowPlacement"), "1,2,3,4,5,6");
    EXPECT_EQ(profile.GetString("OTHER", "windowPLACEMENT"), "other");
    EXPECT_EQ(profile.GetString("Stovix", "Quoted"), " kept blanks ");
    // An entry with nothing after the equals sign exists and gives an empty string; a missing one
    // gives no value.
    EXPECT_EQ(profile.GetString("Stovix", "Empty"), "");
}

TEST_F(ProfileTest, WritingAnEntryKeepsEverythingElse)
{
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // A new section gets a blank line before it, an added entry goes above the blank line that
    // ends its section, and a replaced entry takes the caller's spelling.
    const Case cases[] = {
        {"new file", "", "[Stovix]\nWindowPlacement=1,2\n"},
        {"new section after others", "; note\n[Other]\nA=1\n",
         "; note\n[Other]\nA=1\n\n[Stovix]\nWindowPlacement=1,2\n"},
        {"entry replaced in place", "[Stovix]\nA=1\nwindowplacement=old\nB=2\n[Other]\nWindowPlacement=x\n",
         "[Stovix]\nA=1\nWindowPlacement=1,2\nB=2\n[Other]\nWindowPlacement=x\n"},
        {"entry added at the end of its section", "[Stovix]\nA=1\n\n[Other]\nB=2\n",
         "[Stovix]\nA=1\nWindowPlacement=1,2\n\n[Other]\nB=2\n"},
        {"empty section", "[Stovix]\n[Other]\nB=2\n", "[Stovix]\nWindowPlacement=1,2\n[Other]\nB=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        // An empty text means no file at all, so the write has to create it.
        if (!c.before.empty())
            Write(c.before);
        ASSERT_TRUE(profile.WriteString("Stovix", "WindowPlacement", "1,2"));
        EXPECT_EQ(Read(), c.after);
        EXPECT_EQ(profile.GetString("Stovix", "WindowPlacement"), "1,2");
    }
    // Nothing but the profile is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Write("[Stovix]\nWindowPlacement=old\n");
    // The file itself stays writable, but nothing can be created or renamed in the folder. A save
    // that overwrote the file in place would succeed here and fail the test.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(profile.WriteString("Stovix", "WindowPlacement", "new"));
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(Read(), "[Stovix]\nWindowPlacement=old\n");
}

TEST_F(ProfileTest, AWriteThatCannotFinishLeavesNoTemporaryFileBehind)
{
    // The profile's name is taken by a folder: the rename fails.
    std::filesystem::create_directory(file);
    EXPECT_FALSE(profile.WriteString("Stovix", "WindowPlacement", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A missing parent folder makes the write fail; it is not created on the way.
    CProfile nowhere(dir / "missing" / "Stovix.ini");
    EXPECT_FALSE(nowhere.WriteString("Stovix", "WindowPlacement", "new"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// Earlier versions left "Stovix.ini.<pid>.tmp" behind when they were killed while saving; a save
// removes those whose process is gone, and nothing else.
TEST_F(ProfileTest, TemporariesThatEarlierVersionsLeftBehindAreRemoved)
{
    const std::string ours = "Stovix.ini." + std::to_string(getpid()) + ".tmp";  // a live process
    // Linux gives out no process number as high as 999999999, so that one counts as gone. The
    // other names hold a live process, no number, or another file's name.
    for (const std::string& name : {std::string("Stovix.ini.999999999.tmp"), ours, std::string("Stovix.ini.abc.tmp"),
                                    std::string("Other.ini.999999999.tmp")})
        std::ofstream(dir / name) << "x";
    ASSERT_TRUE(profile.WriteString("Stovix", "WindowPlacement", "1,2,3,4,1,0"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Stovix.ini.999999999.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / ours));
    EXPECT_TRUE(std::filesystem::exists(dir / "Stovix.ini.abc.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Other.ini.999999999.tmp"));
}

}  // namespace
}  // namespace stovix
