#pragma once

namespace stovix::cli {

// The log of one command, as the window keeps it for a program run: the log file is checked for
// size and opened (every event is appended to it), the start banner is logged now and the end
// banner when this goes.
class LogBanners {
public:
    LogBanners();
    ~LogBanners();
    LogBanners(const LogBanners&) = delete;
    LogBanners& operator=(const LogBanners&) = delete;
};

}  // namespace stovix::cli
