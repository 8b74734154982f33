/*
 * Gives tests throw-away folders that are removed on destruction, and points the program's file
 * locations into one that lasts for the whole process.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stovix::test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "stovix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken away its own rights on the folder; without them the removal would
    // fail. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void IsolateUserFiles()
{
    static TempDir home;  // lives for the process
    const auto state = home / "state";
    const auto config = home / "config";
    std::filesystem::create_directories(state);
    std::filesystem::create_directories(config);
    setenv("STOVIX_DRIVE_C", state.c_str(), 1);
    setenv("STOVIX_CONFIG_DIR", config.c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "xdg-state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "xdg-config").c_str(), 1);
}

// Returns the bytes as stored, or an empty string when the file cannot be opened.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace stovix::test
