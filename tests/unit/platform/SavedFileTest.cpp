/*
 * Runs one set of tests over the savers in kSavers, which write through RegistryStore and
 * CProfile. A Saver bundles the save call with an old file text and the pieces to look for
 * afterwards, so the test bodies need not know the format. Each test prepares the folder with
 * modes, links or leftover temporaries, calls save with the folder alone, and then inspects the
 * disk.
 */
#include "platform/Profile.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stovix {
namespace {

// The two files the program saves in the settings folder, each as its own writer saves it. Both
// must treat the user's file alike: through links, keeping its mode, leaving no temporaries.
struct Saver {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* fileName;
    // Builds its store or profile anew on each call, so a save starts from what is on disk and not
    // from an earlier round.
    std::function<bool(const std::filesystem::path& folder)> save;
    const char* written;  // a piece of text every save puts in the file
    const char* kept;     // a line of the old file the save keeps
    const char* old;      // the old file
};

const Saver kSavers[] = {
    {"registry", RegistryStore::kFileName,
     [](const std::filesystem::path& folder) {
         RegistryStore store(folder);
         // Byte 25 is 19 in hexadecimal, which is why the file is searched for hex:19,00,00,00.
         store.SetValue("HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite", "Port",
                        RegValue{kRegBinary, {25, 0, 0, 0}});
         return store.Flush() == RegResult::Ok;
     },
     "\"Port\"=hex:19,00,00,00", "\"A\"=\"1\"",
     "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"A\"=\"1\"\r\n\r\n"},
    {"profile", "Stovix.ini",
     [](const std::filesystem::path& folder) {
         return CProfile(folder / "Stovix.ini").WriteString("Stovix", "WindowPlacement", "1,2,3,4,1,0");
     },
     "WindowPlacement=1,2,3,4,1,0", "Other=1", "[Other]\nOther=1\n"},
};

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Follows links, and masks off the file type so that only the permission and special bits are
// compared.
mode_t ModeOf(const std::filesystem::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

bool Holds(const std::filesystem::path& file, const char* text)
{
    return test::ReadFile(file).find(text) != std::string::npos;
}

class SavedFileTest : public testing::TestWithParam<Saver> {
protected:
    test::TempDir dir;
    // Must be the path the saver builds for itself, because save is told only the folder.
    std::filesystem::path file = dir / GetParam().fileName;
};

TEST_P(SavedFileTest, ASaveKeepsTheFilesPermissionsAndANewFileIsTheUsersAlone)
{
    for (const mode_t mode : {0644, 0600, 0640, 0664}) {
        WriteText(file, GetParam().old);
        // The umask trims the mode of a newly created file, and rewriting an existing one keeps
        // its mode, so each round sets the mode explicitly.
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(GetParam().save(dir.Path()));
        EXPECT_EQ(ModeOf(file), mode) << std::oct << mode;
        EXPECT_TRUE(Holds(file, GetParam().kept));
    }
    std::filesystem::remove(file);
    ASSERT_TRUE(GetParam().save(dir.Path()));
    // With no old file to take a mode from, the new one is readable and writable by its owner
    // only.
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST_P(SavedFileTest, ASaveWritesThroughSymbolicLinksAndKeepsThem)
{
    struct Case {
        const char* name;
        std::filesystem::path linkTarget;  // as written in the link
        std::filesystem::path real;        // the file the save must reach
    };
    std::filesystem::create_directories(dir / "dotfiles" / "deeper");
    const Case cases[] = {
        {"relative", "dotfiles/stovix", dir / "dotfiles" / "stovix"},
        {"absolute", dir / "dotfiles" / "absolute", dir / "dotfiles" / "absolute"},
        {"chain", "dotfiles/chain", dir / "dotfiles" / "deeper" / "real"},
        {"dangling", "dotfiles/not-yet", dir / "dotfiles" / "not-yet"},
    };
    // A relative target is resolved from the folder of the link itself, so this one leads to
    // dotfiles/deeper/real. The chain case therefore passes through two links.
    std::filesystem::create_symlink("deeper/real", dir / "dotfiles" / "chain");
    for (const Case& c : cases) {
        // Removes the link of the previous case, not the file it points to.
        std::filesystem::remove(file);
        std::filesystem::create_symlink(c.linkTarget, file);
        // The target does not exist yet in this case: the save has to create it, and there is no
        // old line to keep.
        const bool dangling = std::string(c.name) == "dangling";
        if (!dangling)
            WriteText(c.real, GetParam().old);
        ASSERT_TRUE(GetParam().save(dir.Path())) << c.name;
        // Renaming a finished file onto the link's own path would put a regular file in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.name;
        EXPECT_TRUE(Holds(c.real, GetParam().written)) << c.name;
        if (!dangling) {
            EXPECT_TRUE(Holds(c.real, GetParam().kept)) << c.name;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "dotfiles" / "chain")) << c.name;
    }
}

TEST_P(SavedFileTest, ASaveClearsTemporariesOfKilledSavesButNotOneInProgress)
{
    const std::string name = GetParam().fileName;
    const std::string stale[] = {"." + name + ".AbC123", "." + name + ".000000", "." + name + ".zzzzzz"};
    // Each name misses the pattern of a dot, the file name, a dot and six letters or digits: four
    // characters, seven, no leading dot, another file's name, and a hyphen.
    const std::string others[] = {"." + name + ".keep", "." + name + ".AbC1234", name + ".AbC123", ".other.reg.AbC123",
                                  "." + name + ".ab-123"};
    for (const std::string& temporary : stale)
        WriteText(dir / temporary, "half");
    for (const std::string& other : others)
        WriteText(dir / other, "not ours");
    // Another process's save in progress: its temporary is locked.
    const std::filesystem::path busy = dir / ("." + name + ".Busy01");
    WriteText(busy, "busy");
    const int held = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file, not to the process, so the save meets it as a foreign
    // lock although it runs in this same process. The descriptor stays open until the checks are
    // done, since closing it would release the lock.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(GetParam().save(dir.Path()));
    for (const std::string& temporary : stale)
        EXPECT_FALSE(std::filesystem::exists(dir / temporary)) << temporary;
    for (const std::string& other : others)
        EXPECT_TRUE(std::filesystem::exists(dir / other)) << other;
    EXPECT_TRUE(std::filesystem::exists(busy));
    ::close(held);
}

INSTANTIATE_TEST_SUITE_P(Files, SavedFileTest, testing::ValuesIn(kSavers),
                         [](const testing::TestParamInfo<Saver>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stovix
