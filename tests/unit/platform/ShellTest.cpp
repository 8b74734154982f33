/*
 * Starts real programs through shell::StartProgram and checks the number it returns: 0 for a
 * start, 2 for a program not found, 13 for a file without the right to run. Scripts are written
 * into the temporary current folder, where bare names are looked up before the PATH.
 */
#include "platform/Shell.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

namespace fs = std::filesystem;

// Runs the test body with the current folder moved to a fresh temporary folder.
class StartProgramTest : public testing::Test {
protected:
    void SetUp() override { fs::current_path(dir.Path()); }
    void TearDown() override { fs::current_path(previous); }

    // The stream is closed before the script is started; Linux refuses to run a file still open
    // for writing.
    void WriteScript(const std::string& name, const std::string& body, fs::perms perms)
    {
        std::ofstream(dir / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(dir / name, perms);
    }

    // The script may finish after StartProgram has returned, so this polls for up to 500 times 10
    // ms, five seconds.
    static bool WaitFor(const fs::path& file)
    {
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(file);
    }

    // Taken at construction, before SetUp changes the folder.
    fs::path previous = fs::current_path();
    test::TempDir dir;
};

TEST_F(StartProgramTest, MissingProgramGivesErrorTwo)
{
    EXPECT_EQ(shell::StartProgram("Update.exe"), 2);
    EXPECT_EQ(shell::StartProgram(""), 2);
}

TEST_F(StartProgramTest, BareNameRunsTheProgramOfTheCurrentFolder)
{
    WriteScript("Update.exe", "touch started", fs::perms::owner_all);
    EXPECT_EQ(shell::StartProgram("Update.exe"), 0);
    EXPECT_TRUE(WaitFor(dir / "started"));
}

TEST_F(StartProgramTest, FileThatMayNotRunGivesAccessDenied)
{
    WriteScript("Update.exe", "touch started", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(shell::StartProgram("Update.exe"), 13);
}

TEST_F(StartProgramTest, BareNameFallsBackToThePath)
{
    EXPECT_EQ(shell::StartProgram("true"), 0);
}

}  // namespace
}  // namespace stovix
