/*
 * A single-threaded event loop: RunUntil calls posted functions, one delayed step and a periodic
 * tick on its own thread, and sleeps when none is due. Only the posted list is guarded by the
 * mutex, so Post may come from another thread, while the other calls belong on the loop's thread
 * or before the loop starts. Each turn serves one kind of work, then calls `poll` and asks `done`
 * again.
 */
#include "cli/TerminalScheduler.h"

#include <algorithm>

namespace stovix::cli {

void TerminalScheduler::StartTicks(int periodMs, std::function<void()> tick)
{
    m_period = std::chrono::milliseconds(periodMs);
    m_tick = std::move(tick);
    // The first tick comes one full period from now, not at once.
    m_nextTick = Clock::now() + m_period;
}

void TerminalScheduler::StopTicks()
{
    m_tick = nullptr;
}

void TerminalScheduler::After(int delayMs, std::function<void()> then)
{
    // There is one slot: a new step replaces one still waiting.
    m_step = std::move(then);
    m_stepAt = Clock::now() + std::chrono::milliseconds(delayMs);
}

void TerminalScheduler::Post(std::function<void()> then)
{
    {
        const std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(then));
    }
    // Notified after the lock is released, so the woken loop does not have to wait for it.
    m_woken.notify_one();
}

void TerminalScheduler::CancelAfter()
{
    m_step = nullptr;
    const std::lock_guard lock(m_postMutex);
    m_posted.clear();
}

void TerminalScheduler::RunUntil(const std::function<bool()>& done, const std::function<void()>& poll)
{
    while (!done()) {
        std::vector<std::function<void()>> posted;
        {
            const std::lock_guard lock(m_postMutex);
            // The batch is taken out under the lock and run without it, so a posted function may
            // itself call Post; what it adds waits for the next turn.
            posted.swap(m_posted);
        }
        const Clock::time_point now = Clock::now();
        if (!posted.empty()) {
            for (const std::function<void()>& then : posted)
                then();
        } else if (m_step && m_stepAt <= now) {
            // Taken out first: the step may schedule the next one.
            const std::function<void()> step = std::move(m_step);
            m_step = nullptr;
            step();
        } else if (m_tick && m_nextTick <= now) {
            // Ticks that fell behind (a long step, a suspended machine) are not made up for.
            m_nextTick += m_period;
            // With a period of 100, a tick due at 1000 and served at 1050 is next due at 1100,
            // which keeps the rhythm. Served at 1350, 1100 is already past, so the next is 1450.
            if (m_nextTick <= now)
                m_nextTick = now + m_period;
            // A copy, because the tick may call StopTicks or StartTicks, which would destroy the
            // function while it runs.
            const std::function<void()> tick = m_tick;
            tick();
        } else {
            // The sleep ends at the earliest of the poll limit, the step and the tick, so `done`
            // and `poll` are looked at even when nothing is due.
            Clock::time_point wake = now + kPoll;
            if (m_step)
                wake = std::min(wake, m_stepAt);
            if (m_tick)
                wake = std::min(wake, m_nextTick);
            std::unique_lock lock(m_postMutex);
            // The condition is tested under the lock before sleeping, so a post made since the
            // swap above is not missed, and a spurious wake goes back to sleep.
            m_woken.wait_until(lock, wake, [this] { return !m_posted.empty(); });
        }
        poll();
    }
}

}  // namespace stovix::cli
