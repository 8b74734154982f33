#pragma once

#include <filesystem>
#include <string>

namespace stovix::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Points STOVIX_DRIVE_C and STOVIX_CONFIG_DIR at fresh folders of this process, so no test can
// reach the user's real log or settings. Every test main calls it first.
void IsolateUserFiles();

// The whole file as lines split at CR LF (the CR LF itself removed).
std::string ReadFile(const std::filesystem::path& file);

}  // namespace stovix::test
