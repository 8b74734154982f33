#include "gui/app/DisplayCheck.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace stovix {
namespace {

struct Ended {
    int status = -1;
    std::string errors;  // standard error
};

// Runs the window program with `environment` (assignments and "-u NAME" of env(1)) and no input.
Ended RunProgram(const std::string& environment)
{
    const std::string command =
        "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment + " '" STOVIX_PROGRAM "' 2>&1 >/dev/null </dev/null";
    Ended ended;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return ended;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        ended.errors += buffer;
    const int status = pclose(pipe);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

// Without a display (a terminal, ssh, the menu entry of a session that has none) the program says
// so in one line, names the command line instead, and ends with status 1: no abort, no core.
TEST(DisplayCheckTest, WithoutADisplayTheProgramSaysSoInOneLine)
{
    const struct {
        const char* environment;
        const char* why;
    } cases[] = {
        {"-u DISPLAY", "(DISPLAY is not set)"},
        {"DISPLAY=:977", "(could not connect to DISPLAY :977)"},  // no such display
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const Ended ended = RunProgram(c.environment);
        EXPECT_EQ(ended.status, DisplayCheck::kNoDisplayStatus);
        ASSERT_FALSE(ended.errors.empty());
        EXPECT_EQ(ended.errors.find('\n'), ended.errors.size() - 1) << "one line:\n" << ended.errors;
        EXPECT_TRUE(ended.errors.starts_with("stovix: no display found ")) << ended.errors;
        EXPECT_NE(ended.errors.find(c.why), std::string::npos) << ended.errors;
        EXPECT_NE(ended.errors.find("stovix-cli --help"), std::string::npos) << ended.errors;
    }
}

}  // namespace
}  // namespace stovix
