/*
 * Resolves the program's folders from the environment and tries to create each one before
 * returning it. The program's own variable is used as it stands, while the other bases get
 * "stovix" appended. Asking for the log path also creates its folder.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace stovix::paths {
namespace {

std::filesystem::path FromEnvironment(const char* own, const char* xdg, const char* homeRelative)
{
    if (const char* dir = std::getenv(own); dir && *dir)
        return dir;
    if (const char* base = std::getenv(xdg); base && *base)
        return std::filesystem::path(base) / "stovix";
    const char* home = std::getenv("HOME");
    // Without a usable HOME the base is /tmp, giving for example /tmp/.config/stovix.
    return std::filesystem::path(home && *home ? home : "/tmp") / homeRelative / "stovix";
}

std::filesystem::path Created(std::filesystem::path dir)
{
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

}  // namespace

std::filesystem::path DriveCFolder()
{
    return Created(FromEnvironment("STOVIX_DRIVE_C", "XDG_STATE_HOME", ".local/state"));
}

std::filesystem::path ConfigFolder()
{
    return Created(FromEnvironment("STOVIX_CONFIG_DIR", "XDG_CONFIG_HOME", ".config"));
}

std::filesystem::path LogFilePath()
{
    return DriveCFolder() / "SVX.Log";
}

}  // namespace stovix::paths
