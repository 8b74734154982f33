#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace stovix {

// The application's private profile: a small INI file of "[Section]" headers and "Entry=Value"
// lines. Section and entry names match without regard to ASCII case; blanks around names and
// values are ignored, and a value enclosed in double quotes loses them. Lines the profile does not
// understand (comments, other sections) are kept as they are when an entry is written.
class CProfile {
public:
    explicit CProfile(std::filesystem::path file);

    // "Stovix.ini" in the settings folder.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& File() const { return m_file; }

    // The value of the first matching entry; nothing when the file, the section or the entry is
    // missing.
    std::optional<std::string> GetString(const std::string& section, const std::string& entry) const;

    // Sets the entry, adding it (and the section) when missing. The file is saved whole as the
    // settings store is (ReplaceFileContent: through links, keeping its permissions, never half
    // written). False when it could not be written; the old file is then untouched.
    bool WriteString(const std::string& section, const std::string& entry, const std::string& value);

private:
    std::filesystem::path m_file;
};

}  // namespace stovix
