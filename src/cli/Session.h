#pragma once

namespace stovix::cli {

// A program run of the command line, as the window has one: the log file is checked for size,
// every event is appended to it, the start banner opens the run and the end banner closes it.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace stovix::cli
