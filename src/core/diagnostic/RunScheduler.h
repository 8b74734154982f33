#pragma once

#include <functional>

namespace stovix {

// The timers of a diagnostic run, on the user-interface thread: the periodic tick, and one delayed
// step at a time (the pauses and one-second measurements, which never block the thread). The page
// gives window timers; tests give virtual time.
class RunScheduler {
public:
    virtual ~RunScheduler() = default;

    // Calls `tick` every `periodMs` until StopTicks.
    virtual void StartTicks(int periodMs, std::function<void()> tick) = 0;
    virtual void StopTicks() = 0;

    // Calls `then` once, `delayMs` from now. A new call replaces a step still pending.
    virtual void After(int delayMs, std::function<void()> then) = 0;
    // Calls `then` once, soon, on the scheduler's thread; may be called from any thread (a module
    // thread that ends, say). CancelAfter drops what is posted and not yet called.
    virtual void Post(std::function<void()> then) = 0;
    virtual void CancelAfter() = 0;
};

}  // namespace stovix
