#pragma once

#include <cstdint>
#include <string>

namespace stovix {

// What the Windows version query reports, for naming a Windows system.
struct WindowsVersion {
    enum Platform : std::uint32_t { Win32s = 0, Windows9x = 1, WindowsNT = 2 };

    bool available = false;  // false: neither version query answered
    std::uint32_t platform = Win32s;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;  // only its low 16 bits are the build number
    std::string servicePack;  // the version record's text field
};

// The operating-system name as the Windows build of the program shows it
// ("Microsoft Windows XP (Build 2600)"); empty for unknown platforms and versions.
std::string WindowsSystemName(const WindowsVersion& version);

}  // namespace stovix
