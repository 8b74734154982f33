#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace stovix {

// A log file this size or larger is deleted at start-up, so a new one begins with that run.
inline constexpr std::uintmax_t kLogFileSizeLimit = 51200;

// Appends `line` and CR LF to the file, creating it when missing; a line feed inside the line is
// written as CR LF. Opened and closed for every line, so other programs can read the file at any
// time. Failures are ignored (returns false).
bool AppendLogLine(const std::filesystem::path& file, const std::string& line);

// Opens the file for appending (creating it when missing) and closes it again. Empty when that
// works; otherwise a one-line notice that names the file and the reason, for the user.
std::string LogFileProblem(const std::filesystem::path& file);

// Deletes the file when it holds kLogFileSizeLimit bytes or more. Every failure is silent.
void TrimLogFileAtStartup(const std::filesystem::path& file);

}  // namespace stovix
