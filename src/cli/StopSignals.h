#pragma once

#include <csignal>
#include <iterator>

namespace stovix::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP (a closed terminal, a dropped connection) call `action(context)` instead
// of ending the program, so the work under way can stop cleanly; a second signal ends the program at once, as if no
// handler were installed. `action` runs in the signal handler: it may only store to atomics.
class StopSignals {
public:
    using Action = void (*)(void* context);

    StopSignals(Action action, void* context);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[std::size(kSignals)]{};
};

}  // namespace stovix::cli
