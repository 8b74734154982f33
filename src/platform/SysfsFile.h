#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stovix::sysfs {

// The system folder the kernel publishes devices in. Readers take it as a parameter so that tests
// can point them at a folder of their own.
inline const std::filesystem::path kRoot = "/sys";

// The first line of a small system file without its line end and trailing blanks; nothing when
// the file cannot be read (missing, no permission, or a sensor that answers with an error).
std::optional<std::string> ReadLine(const std::filesystem::path& file);

// The first line as a decimal integer (surrounding blanks allowed); nothing when unreadable or
// not entirely a number.
std::optional<std::int64_t> ReadInteger(const std::filesystem::path& file);

// The entries of `folder` whose names are `prefix` followed by a decimal number, as (number, path),
// sorted by number. Empty when the folder cannot be listed.
std::vector<std::pair<long, std::filesystem::path>> NumberedEntries(const std::filesystem::path& folder,
                                                                    const std::string& prefix,
                                                                    const std::string& suffix = {});

}  // namespace stovix::sysfs
