#pragma once

#include <csignal>

namespace stovix::cli {

// While it lives, SIGINT and SIGTERM call `action(context)` instead of ending the program, so the
// work under way can stop cleanly; a second signal ends the program at once, as if no handler
// were installed. `action` runs in the signal handler: it may only store to atomics.
class StopSignals {
public:
    using Action = void (*)(void* context);

    StopSignals(Action action, void* context);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

}  // namespace stovix::cli
