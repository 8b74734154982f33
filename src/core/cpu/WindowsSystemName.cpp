/*
 * Builds the display name in two steps: the platform selects a naming routine, which then goes by
 * major and minor version. An unavailable version or an unlisted platform gives an empty string.
 * The Win32s and 9x names end in a space, while the NT names end in the build number.
 */
#include "core/cpu/WindowsSystemName.h"

#include <cstdio>

namespace stovix {
namespace {

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char text[128];
    // snprintf writes at most 127 characters and a terminator, so longer text is cut off and
    // cannot overrun the buffer.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string Windows9xName(const WindowsVersion& version)
{
    const std::string& pack = version.servicePack;
    // The release letter is the second character: " B" on version 4.0 gives "Microsoft Windows 95
    // B ". A text shorter than two characters yields '\0', which adds no suffix.
    const char second = pack.size() >= 2 ? pack[1] : '\0';
    if (version.major == 4 && version.minor == 0) {
        std::string name = "Microsoft Windows 95 ";
        if (second == 'C')
            name += "OSR2 ";
        else if (second != '\0')
            name += std::string(1, second) + " ";
        return name;
    }
    if (version.major == 4 && version.minor == 10) {
        std::string name = "Microsoft Windows 98 ";
        if (second == 'A')
            name += "SE ";
        return name;
    }
    if (version.major == 4 && version.minor == 90)
        return "Microsoft Windows Me ";
    return {};
}

std::string WindowsNTName(const WindowsVersion& version)
{
    // Drops the high word, so a value of 0x040A08AE would give build 0x08AE, which is 2222.
    const int build = static_cast<int>(version.build & 0xFFFFu);
    const int major = static_cast<int>(version.major);
    const int minor = static_cast<int>(version.minor);
    if (version.major <= 4)
        return "Microsoft Windows NT " + Format("version %d.%d (Build %d)", major, minor, build);
    if (version.major == 5 && version.minor == 0)
        return "Microsoft Windows 2000 " + Format("(Build %d)", build);
    if (version.major == 5 && version.minor == 1)
        return "Microsoft Windows XP " + Format("(Build %d)", build);
    return Format("(Build %d)", build);
}

}  // namespace

std::string WindowsSystemName(const WindowsVersion& version)
{
    if (!version.available)
        return {};
    switch (version.platform) {
    case WindowsVersion::Win32s: return "Microsoft Win32s ";
    case WindowsVersion::Windows9x: return Windows9xName(version);
    case WindowsVersion::WindowsNT: return WindowsNTName(version);
    default: return {};
    }
}

}  // namespace stovix
