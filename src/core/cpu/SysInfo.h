#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stovix {

// The operating-system name and the total physical memory as texts, read once when made.
// On Linux the name is the distribution's pretty name followed by the kernel release,
// "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-13-amd64)": the same at every start of the same
// system, since certificates compare it.
class SysInfo {
public:
    SysInfo();
    virtual ~SysInfo();

    std::string OperatingSystem() const { return m_operatingSystem; }
    std::string TotalMemory() const { return m_totalMemory; }
    // The physical memory the system counts, in bytes (without the 640 KB the text adds).
    std::uint64_t TotalPhysicalBytes() const { return m_totalPhysical; }

    // The name from the text of an os-release file and the kernel release.
    static std::string LinuxSystemName(std::string_view osRelease, std::string_view kernelRelease);
    // The total memory text: the physical memory plus the 640 KB below the first megabyte that
    // the system's count leaves out, in whole units.
    static std::string TotalMemoryText(std::uint64_t totalPhysical);

private:
    std::string m_operatingSystem;
    std::string m_totalMemory;
    std::uint64_t m_totalPhysical = 0;  // bytes, from the system's memory status
};

}  // namespace stovix
