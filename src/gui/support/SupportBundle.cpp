/*
 * Turns contact details, comments, processor data and a log copy into one plain text. The caller
 * reads the log first with ReadLogCopy and passes both its content and the result to
 * SupportBundleText, so an unreadable log still yields a complete request.
 */
#include "gui/support/SupportBundle.h"

#include "core/settings/AppSettings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace stovix {

std::string& TheSupportComments()
{
    static std::string comments;
    return comments;
}

std::string SupportBundleText(const SupportRequest& request, const ProcessorInfo& info,
                              const std::filesystem::path& logPath, const std::string& logFile, bool logReadable)
{
    char clock[64];
    // Two decimals are always written, so a clock of 2400 becomes "2400.00 MHz".
    std::snprintf(clock, sizeof clock, "%.2f MHz", static_cast<double>(info.clock));

    std::ostringstream text;
    text << AppSettings::kProgramName << " - support request\n\n"
         << "Email address: " << request.email << "\n"
         << "First name: " << request.firstName << "\n"
         << "Last name: " << request.lastName << "\n\n"
         << "Additional info & comments:\n"
         << request.comments << "\n\n"
         << "System information\n"
         << "Processor: " << info.processorName << "\n"
         << "Running clock speed: " << clock << "\n"
         << "Memory: " << info.totalMemory << "\n"
         << "Operating system: " << info.operatingSystem << "\n\n"
         << "Log file \"" << logPath.string() << "\":\n";
    if (logReadable)
        text << logFile;
    else
        text << "(the log file could not be read)\n";
    return text.str();
}

bool ReadLogCopy(const std::filesystem::path& logPath, std::string& content)
{
    // Binary mode copies the bytes unchanged, including the line endings.
    std::ifstream in(logPath, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream copy;
    copy << in.rdbuf();
    if (in.bad())
        return false;
    // Assigned only after a successful read, so on failure the caller's string keeps its value. An
    // empty log counts as read and gives an empty string.
    content = copy.str();
    return true;
}

}  // namespace stovix
