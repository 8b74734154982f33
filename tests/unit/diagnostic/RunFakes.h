#pragma once

#include "core/diagnostic/ClockMeter.h"
#include "core/diagnostic/DiagnosticView.h"
#include "core/diagnostic/RunScheduler.h"
#include "core/thermal/ThermalSampler.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stovix::test {

// Virtual time for a run: nothing fires by itself; the test runs the pending step or the next
// tick, and the clock jumps to it.
class FakeScheduler : public RunScheduler {
public:
    double nowMs = 0.0;

    void StartTicks(int periodMs, std::function<void()> tick) override
    {
        m_period = periodMs;
        m_tick = std::move(tick);
        m_nextTick = nowMs + periodMs;
    }
    void StopTicks() override { m_tick = nullptr; }
    void After(int delayMs, std::function<void()> then) override
    {
        m_step = std::move(then);
        m_stepAt = nowMs + delayMs;
        lastDelayMs = delayMs;
    }
    void Post(std::function<void()> then) override
    {
        const std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(then));
    }
    void CancelAfter() override
    {
        m_step = nullptr;
        const std::lock_guard lock(m_postMutex);
        m_posted.clear();
    }

    // Runs what other threads posted so far; false when there was nothing.
    bool RunPosted()
    {
        std::vector<std::function<void()>> posted;
        {
            const std::lock_guard lock(m_postMutex);
            posted.swap(m_posted);
        }
        for (const std::function<void()>& then : posted)
            then();
        return !posted.empty();
    }

    bool Ticking() const { return m_tick != nullptr; }
    bool StepPending() const { return m_step != nullptr; }
    int TickPeriod() const { return m_period; }
    int lastDelayMs = 0;

    void RunStep()
    {
        nowMs = m_stepAt;
        std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        step();
    }
    void RunTick()
    {
        nowMs = m_nextTick;
        m_nextTick += m_period;
        const std::function<void()> tick = m_tick;
        tick();
    }

private:
    int m_period = 0;
    double m_nextTick = 0.0;
    double m_stepAt = 0.0;
    std::function<void()> m_tick;
    std::function<void()> m_step;
    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
};

// Clock figures as the test scripts them; `fallback` once the script is used up.
class FakeClockMeter : public ClockMeter {
public:
    std::deque<std::uint32_t> readings;
    std::uint32_t fallback = 2000;
    int starts = 0;
    int reads = 0;

    void Start() override { ++starts; }
    std::uint32_t Read() override
    {
        ++reads;
        if (readings.empty())
            return fallback;
        const std::uint32_t value = readings.front();
        readings.pop_front();
        return value;
    }
};

// Effective-clock and temperature samples as the test scripts them, one per Read; a missing
// entry (nullopt) is a sample not done in time. Reads nothing once the script is used up.
class FakeThermalSampler : public ThermalSampler {
public:
    std::deque<std::optional<ThermalSample>> samples;
    int starts = 0;

    void Start() override { ++starts; }
    std::optional<ThermalSample> Read() override
    {
        if (samples.empty())
            return std::nullopt;
        std::optional<ThermalSample> sample = samples.front();
        samples.pop_front();
        return sample;
    }
};

// Priorities kept per thread; refuses what the system would refuse (unknown values).
class FakePriorities : public PriorityControl {
public:
    int GetProcessPriorityClass() override
    {
        const std::lock_guard lock(m_mutex);
        return m_class;
    }
    bool SetProcessPriorityClass(int priorityClass) override
    {
        if (!priority::IsPriorityClass(priorityClass))
            return false;
        const std::lock_guard lock(m_mutex);
        m_class = priorityClass;
        return true;
    }
    int GetCurrentThreadPriority() override { return ThreadPriority(std::this_thread::get_id()); }
    bool SetCurrentThreadPriority(int priority) override
    {
        if (!priority::IsThreadPriority(priority))
            return false;
        const std::lock_guard lock(m_mutex);
        m_threads[std::this_thread::get_id()] = priority;
        if (std::this_thread::get_id() != m_uiThread)
            m_moduleThreadPriorities.push_back(priority);
        return true;
    }

    int ThreadPriority(std::thread::id thread)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_threads.find(thread);
        return found == m_threads.end() ? priority::kThreadNormal : found->second;
    }
    int UiThreadPriority() { return ThreadPriority(m_uiThread); }
    // What the module threads set for themselves, in the order they did.
    std::vector<int> ModuleThreadPriorities()
    {
        const std::lock_guard lock(m_mutex);
        return m_moduleThreadPriorities;
    }

private:
    std::mutex m_mutex;
    std::thread::id m_uiThread = std::this_thread::get_id();
    int m_class = priority::kNormalClass;
    std::map<std::thread::id, int> m_threads;
    std::vector<int> m_moduleThreadPriorities;
};

// The page as a list of what it was told, one line per call ("button Stop", "results", ...).
class RecordingView : public DiagnosticView {
public:
    std::vector<std::string> calls;
    std::function<void()> onResults;  // runs while the results dialog would be open
    std::function<void(const std::string&)> onMessage;

    void SetRunButtonText(const std::string& text) override { calls.push_back("button " + text); }
    void SetBarPos(int slot, int pos) override
    {
        calls.push_back("bar " + std::to_string(slot) + " " + std::to_string(pos));
    }
    void SetTimeText(TimeLabel label, const std::string& text) override
    {
        static const char* const names[] = {"elapsed ", "start ", "finish "};
        calls.push_back(names[static_cast<int>(label)] + text);
    }
    void StartWaitMessage(const std::string& text) override { calls.push_back("wait " + text); }
    void EndWaitMessage() override { calls.push_back("wait end"); }
    void SetGraphPeriod(int milliseconds) override { calls.push_back("period " + std::to_string(milliseconds)); }
    void AddGraphValue(std::uint32_t percent) override { calls.push_back("value " + std::to_string(percent)); }
    void AddClockGraphValue(std::uint32_t percent) override { calls.push_back("clock " + std::to_string(percent)); }
    void ShowMessage(const std::string& text) override
    {
        calls.push_back("message " + text);
        if (onMessage)
            onMessage(text);
    }
    void ShowResults() override
    {
        calls.push_back("results");
        if (onResults)
            onResults();
    }

    // The calls that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
};

}  // namespace stovix::test
