/*
 * Checks the texts that describe the operating system and memory. LinuxSystemName and
 * WindowsSystemName are pure functions of their arguments, so tables of invented inputs cover
 * systems other than the one running the tests. One test alone constructs SysInfo on the real
 * machine, and it can check just the form of the texts and that they repeat.
 */
#include "core/cpu/SysInfo.h"
#include "core/cpu/WindowsSystemName.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

struct LinuxCase {
    const char* name;
    const char* osRelease;
    const char* kernel;
    const char* expected;
};

TEST(SysInfo, LinuxNameIsPrettyNameAndKernel)
{
    // PRETTY_NAME wins, then NAME with VERSION, then plain "Linux"; an empty kernel release drops
    // the parenthesis. In the "Escapes" case the file itself holds \"hi\" and \\o/ inside double
    // quotes, which become "hi" and \o/.
    const LinuxCase cases[] = {
        {"Debian",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n",
         "6.1.0-13-amd64", "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-13-amd64)"},
        {"Unquoted and commented", "# written by hand\n  PRETTY_NAME=Alpine   \r\n", "6.6.7", "Alpine (Kernel 6.6.7)"},
        {"Single quotes", "PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'", "6.5.6-300.fc39.x86_64",
         "Fedora Linux 39 (Workstation Edition) (Kernel 6.5.6-300.fc39.x86_64)"},
        {"Escapes", "PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"", "1", "Say \"hi\" \\o/ (Kernel 1)"},
        {"No pretty name", "NAME=\"Arch\"\nVERSION=\"rolling\"\n", "6.7.0-arch1-1",
         "Arch rolling (Kernel 6.7.0-arch1-1)"},
        {"Nothing known", "", "6.7.0", "Linux (Kernel 6.7.0)"},
        {"No kernel release", "PRETTY_NAME=\"Ubuntu 22.04.3 LTS\"", "", "Ubuntu 22.04.3 LTS"},
        {"Malformed lines skipped", "=x\nGARBAGE\nPRETTY_NAME=\"Gentoo Linux\"", "6.1", "Gentoo Linux (Kernel 6.1)"},
    };
    for (const LinuxCase& c : cases)
        EXPECT_EQ(SysInfo::LinuxSystemName(c.osRelease, c.kernel), c.expected) << c.name;
}

TEST(SysInfo, ThisSystemGivesTheSameTextsAtEveryStart)
{
    const SysInfo first;
    const SysInfo second;
    EXPECT_FALSE(first.OperatingSystem().empty());
    // The exact text depends on the machine, so only the kernel part is looked for; this needs a
    // Linux host that reports its release.
    EXPECT_NE(first.OperatingSystem().find(" (Kernel "), std::string::npos) << first.OperatingSystem();
    EXPECT_EQ(first.OperatingSystem(), second.OperatingSystem());
    EXPECT_EQ(first.TotalMemory(), second.TotalMemory());
    const std::string memory = first.TotalMemory();
    EXPECT_TRUE(memory.ends_with(" MB") || memory.ends_with(" GB") || memory.ends_with(" TB")) << memory;
}

struct WindowsCase {
    const char* name;
    WindowsVersion version;
    const char* expected;
};

TEST(WindowsSystemName, NamingTable)
{
    using V = WindowsVersion;
    // NT names end in the build number and leave out the service pack text; 5.2 and 6.0 have no
    // name here and give the build alone. The 9x names end in a blank and show no build; there the
    // letter after the leading blank of the text picks the edition, as " C" gives OSR2, and a text
    // of one blank must work too. Only the low 16 bits of the build count: 0x00010A28 gives
    // 0x0A28, which is 2600. An unknown platform or unavailable version gives an empty string.
    const WindowsCase cases[] = {
        {"XP", {true, V::WindowsNT, 5, 1, 2600, "Service Pack 2"}, "Microsoft Windows XP (Build 2600)"},
        {"NT 4", {true, V::WindowsNT, 4, 0, 1381, "Service Pack 6"}, "Microsoft Windows NT version 4.0 (Build 1381)"},
        {"98 SE", {true, V::Windows9x, 4, 10, 0x040A08AE, " A "}, "Microsoft Windows 98 SE "},
        {"98", {true, V::Windows9x, 4, 10, 0x040A07CE, ""}, "Microsoft Windows 98 "},
        {"95 OSR2", {true, V::Windows9x, 4, 0, 0x04000426, " C"}, "Microsoft Windows 95 OSR2 "},
        {"95 B", {true, V::Windows9x, 4, 0, 0x04000406, " B"}, "Microsoft Windows 95 B "},
        {"95 short text", {true, V::Windows9x, 4, 0, 0x040003B6, " "}, "Microsoft Windows 95 "},
        {"Me", {true, V::Windows9x, 4, 90, 0x045A0BB8, " "}, "Microsoft Windows Me "},
        {"9x other", {true, V::Windows9x, 4, 3, 0, ""}, ""},
        {"2000", {true, V::WindowsNT, 5, 0, 2195, ""}, "Microsoft Windows 2000 (Build 2195)"},
        {"Server 2003", {true, V::WindowsNT, 5, 2, 3790, ""}, "(Build 3790)"},
        {"Vista", {true, V::WindowsNT, 6, 0, 6000, ""}, "(Build 6000)"},
        {"Build is the low 16 bits", {true, V::WindowsNT, 5, 1, 0x00010A28, ""}, "Microsoft Windows XP (Build 2600)"},
        {"Win32s", {true, V::Win32s, 1, 30, 0, ""}, "Microsoft Win32s "},
        {"Unknown platform", {true, 3, 5, 1, 2600, ""}, ""},
        {"Unavailable", {false, V::WindowsNT, 5, 1, 2600, ""}, ""},
    };
    for (const WindowsCase& c : cases)
        EXPECT_EQ(WindowsSystemName(c.version), c.expected) << c.name;
}

}  // namespace
}  // namespace stovix
