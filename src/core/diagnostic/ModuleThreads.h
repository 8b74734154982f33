#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stovix {

// The module threads of one run. Each thread is created behind a gate: it runs its set-up (its
// own priority) at once, then waits until Release() opens the gate for all of them together, so
// every thread exists before the first module starts. Cancel() opens the gate the other way: the
// threads end without running their body.
//
// Nothing here waits for a running thread except Join() and the destructor; the controller asks
// to be told when they have all ended (WhenAllEnded) and joins only then.
class ModuleThreads {
public:
    // Makes a std::thread running the given function (tests make creation fail through it).
    using Spawn = std::function<std::thread(std::function<void()>)>;

    explicit ModuleThreads(Spawn spawn = {});
    // Cancels threads still behind the gate and joins every thread.
    ~ModuleThreads();
    ModuleThreads(const ModuleThreads&) = delete;
    ModuleThreads& operator=(const ModuleThreads&) = delete;

    // Creates one thread; throws what the thread's creation throws (nothing is left behind).
    void Create(std::function<void()> setUp, std::function<void()> body);
    void Release();
    void Cancel();

    std::size_t Count() const { return m_threads.size(); }
    // Every thread created so far has returned (true when there are none).
    bool AllEnded() const { return m_live.load() == 0; }
    // Calls `ended` once every thread created so far has returned: at once, on the calling thread,
    // when they have; otherwise on the thread that returns last. Replaces a call still waiting.
    void WhenAllEnded(std::function<void()> ended);
    void Join();

private:
    enum class Gate { Closed, Open, Cancelled };

    void Open(Gate how);
    void ThreadEnded();

    Spawn m_spawn;
    std::mutex m_mutex;
    std::condition_variable m_opened;
    Gate m_gate = Gate::Closed;
    std::atomic<int> m_live{0};  // changed under m_mutex
    std::function<void()> m_whenEnded;
    std::vector<std::thread> m_threads;
};

}  // namespace stovix
