#pragma once

#include <optional>
#include <string>

namespace stovix::cli {

// Why `path` cannot be read, in the system's words ("No such file or directory", "Permission
// denied", "Is a directory"); nothing when it can.
std::optional<std::string> UnreadableReason(const std::string& path);

// The one line of a failed file: "stovix-cli <command>: <file>: <reason>", to standard error.
void ReportFileError(const std::string& command, const std::string& path, const std::string& reason);

}  // namespace stovix::cli
