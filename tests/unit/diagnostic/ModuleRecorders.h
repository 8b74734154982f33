#pragma once

#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace stovix::test {

// The bars as a module thread drives them. Optionally sets Stop when a bar steps for the n-th
// time, from inside that step, so a test can stop a module at the start of a chosen pass.
class RecordingProgress : public ModuleProgress {
public:
    struct Call {
        int slot = 0;
        bool step = false;  // StepIt; otherwise SetPos
        int pos = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit RecordingProgress(RunState& state) : m_state(state) {}

    void StopAtStep(int step) { m_stopAtStep = step; }

    void StepIt(int slot) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({slot, true, 0});
        if (++m_steps[slot] == m_stopAtStep)
            m_state.RequestStop();
        m_changed.notify_all();
    }

    void SetPos(int slot, int pos) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({slot, false, pos});
        m_changed.notify_all();
    }

    std::vector<Call> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    int Steps(int slot) const
    {
        std::lock_guard lock(m_mutex);
        return m_steps[slot];
    }

    bool WaitForSteps(int slot, int steps, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_steps[slot] >= steps; });
    }

private:
    RunState& m_state;
    int m_stopAtStep = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
    int m_steps[kModuleSlotCount] = {};
};

// The events a log hands to its list: number and text.
class RecordingList : public EventLogListener {
public:
    struct Line {
        int number = 0;
        std::string text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    void EventAdded(const TraceEvent& event, int) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({event.GetNumber(), event.GetText()});
    }

    std::vector<Line> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace stovix::test
