/*
 * Brackets a command's log between a start and an end banner by the lifetime of one object, which
 * therefore has to outlive the work to be logged.
 */
#include "cli/LogBanners.h"

#include "core/log/Banner.h"
#include "core/log/EventLog.h"
#include "core/log/LogFile.h"
#include "platform/Paths.h"

#include <cstdio>
#include <string>

namespace stovix::cli {

LogBanners::LogBanners()
{
    const auto file = paths::LogFilePath();
    // Trimmed before it is opened for appending; the banner comes after the opening so that it can
    // reach the file.
    TrimLogFileAtStartup(file);
    if (const std::string notice = EventLog::Instance().OpenLogFile(file); !notice.empty())
        std::fprintf(stderr, "stovix-cli: %s\n", notice.c_str());
    LogText(StartBanner(LocalNow()));
}

LogBanners::~LogBanners()
{
    LogText(EndBanner(LocalNow()));
}

}  // namespace stovix::cli
