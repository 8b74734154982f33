/*
 * Ties the log file to an object's lifetime: the constructor trims the file, names it to EventLog
 * and only then logs the start banner, and the destructor logs the end banner.
 */
#include "cli/Session.h"

#include "core/log/Banner.h"
#include "core/log/EventLog.h"
#include "core/log/LogFile.h"
#include "platform/Paths.h"

namespace stovix::cli {

Session::Session()
{
    const auto file = paths::LogFilePath();
    // Comes before the first event of this run, so the start banner is logged after the size
    // check.
    TrimLogFileAtStartup(file);
    EventLog::Instance().SetLogFileName(file);
    LogText(StartBanner(LocalNow()));
}

Session::~Session()
{
    LogText(EndBanner(LocalNow()));
}

}  // namespace stovix::cli
