// The 3DNow! kernels on a processor that has 3DNow!: this test binary runs its own 3DNow! cases
// again under qemu's user-mode emulator playing an AMD Phenom. Skipped when qemu-x86_64 is not
// installed.
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace stovix {
namespace {

// RunProgram sets this variable for the child. The test below skips when it finds it, so the
// emulated copy of this binary can never start a further emulator.
constexpr const char* kNestedMark = "STOVIX_UNDER_EMULATION";
constexpr const char* kCases = "*KernelLoopTest*3DNow*:*KernelCallTest*3DNow*:KernelLoops.ThreeDNow*";
// Must equal the number of tests that kCases selects, because the last check looks for this count
// in the child's summary line. Change both together.
constexpr int kCaseCount = 6;

std::filesystem::path FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive because `end` is clamped to the size, which puts `start` one past it
    // after the last folder. "/usr/bin:/bin" has 13 characters: start goes 0, 9, 14 and the loop
    // ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        std::error_code error;
        // An empty PATH entry yields a candidate without a parent folder and is passed over, so
        // the working directory is not searched. The error_code overload turns an unreadable
        // folder into "not found" instead of an exception.
        if (!candidate.parent_path().empty() && std::filesystem::is_regular_file(candidate, error))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs `argv` with its output (both streams) into `output`; returns the exit status, or -1.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so descriptor 1 is already the output file
    // when 2 becomes a copy of it. Sharing one open file, the two streams do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child receives `environ`, so the mark has to be in this process's own environment during
    // the spawn. It is taken out again directly afterwards.
    setenv(kNestedMark, "1", 1);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    unsetenv(kNestedMark);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1, the same as one that did not
    // start.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ThreeDNowEmulation, KernelsRunOnAnEmulatedPhenom)
{
    if (std::getenv(kNestedMark))
        GTEST_SKIP() << "already running under the emulator";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build does not run under the emulator";
#endif
    const std::filesystem::path qemu = FindOnPath("qemu-x86_64");
    if (qemu.empty())
        GTEST_SKIP() << "qemu-x86_64 is not installed (Debian package qemu-user)";

    test::TempDir dir;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const int status =
        RunProgram({qemu.string(), "-cpu", "phenom,-fxsr-opt", self.string(), std::string("--gtest_filter=") + kCases},
                   dir / "output.txt");
    const std::string output = test::ReadFile(dir / "output.txt");

    // Looked at before the expectations, so that an emulator without 3DNow! leads to a skip and
    // not to a failed count.
    if (output.find("this processor has no 3DNow!") != std::string::npos)
        GTEST_SKIP() << "this qemu does not emulate 3DNow!";
    EXPECT_EQ(status, 0) << output;
    // Exit status 0 is not enough: googletest also returns it when the filter matches nothing or
    // when cases skip themselves.
    EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(kCaseCount) + " tests."), std::string::npos) << output;
}

}  // namespace
}  // namespace stovix
