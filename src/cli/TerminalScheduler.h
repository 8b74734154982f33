#pragma once

#include "core/diagnostic/RunScheduler.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace stovix::cli {

// The timers of a diagnostic run in a terminal: a loop on the calling thread that sleeps until the
// next tick or delayed step is due and calls it there, as window timers do in the window.
class TerminalScheduler : public RunScheduler {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPoll{50};  // the longest sleep between looks at `poll`

    void StartTicks(int periodMs, std::function<void()> tick) override;
    void StopTicks() override;
    void After(int delayMs, std::function<void()> then) override;
    void Post(std::function<void()> then) override;
    void CancelAfter() override;

    bool Ticking() const { return static_cast<bool>(m_tick); }

    // Calls what falls due, a delayed step before a tick due at the same moment, until `done`
    // holds; `poll` runs after every wake (a signal to look at, a progress line to print).
    void RunUntil(const std::function<bool()>& done, const std::function<void()>& poll);

private:
    std::function<void()> m_tick;
    std::chrono::milliseconds m_period{0};
    Clock::time_point m_nextTick;
    std::function<void()> m_step;
    Clock::time_point m_stepAt;
    std::mutex m_postMutex;  // guards m_posted; m_woken wakes the loop for a post
    std::condition_variable m_woken;
    std::vector<std::function<void()>> m_posted;
};

}  // namespace stovix::cli
