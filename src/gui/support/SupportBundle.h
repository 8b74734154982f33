#pragma once

#include "core/cpu/ProcessorInfo.h"

#include <filesystem>
#include <string>

namespace stovix {

// The comments the user typed on the Live Support tab, kept for the life of the process.
std::string& TheSupportComments();

// What a request to the support team carries, as the privacy statement lists it: the contact
// details, the comments, the system information and a copy of the log file.
struct SupportRequest {
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string comments;
};

// The request as one plain text. `logFile` is the log's content; when `logReadable` is false the
// text says the log could not be read instead.
std::string SupportBundleText(const SupportRequest& request, const ProcessorInfo& info,
                              const std::filesystem::path& logPath, const std::string& logFile, bool logReadable);

// Reads the log file whole; false when it cannot be read.
bool ReadLogCopy(const std::filesystem::path& logPath, std::string& content);

}  // namespace stovix
