/*
 * Runs a set of threads that wait at a shared one-way gate and tells a callback when the last has
 * returned. Create hands each thread a wrapper that runs the set-up, waits for the gate and ends
 * in ThreadEnded, which keeps the live count. The gate, count and callback change under m_mutex;
 * m_threads has no lock, so Create and Join must not overlap.
 */
#include "core/diagnostic/ModuleThreads.h"

namespace stovix {

ModuleThreads::ModuleThreads(Spawn spawn) : m_spawn(std::move(spawn)) {}

ModuleThreads::~ModuleThreads()
{
    Cancel();
    Join();
}

void ModuleThreads::Create(std::function<void()> setUp, std::function<void()> body)
{
    auto run = [this, setUp = std::move(setUp), body = std::move(body)] {
        if (setUp)
            setUp();
        bool open = false;
        {
            std::unique_lock lock(m_mutex);
            m_opened.wait(lock, [this] { return m_gate != Gate::Closed; });
            open = m_gate == Gate::Open;
        }
        if (open && body)
            body();
        ThreadEnded();
    };
    m_threads.reserve(m_threads.size() + 1);  // a thread once made is always kept
    {
        const std::lock_guard lock(m_mutex);
        // Counted before the thread exists, or a thread that ends quickly could take the count
        // below zero.
        m_live.fetch_add(1);
    }
    try {
        m_threads.push_back(m_spawn ? m_spawn(std::move(run)) : std::thread(std::move(run)));
    } catch (...) {
        // No wrapper will run for this thread, so its count is taken back here.
        ThreadEnded();
        throw;
    }
}

void ModuleThreads::ThreadEnded()
{
    std::function<void()> ended;
    {
        const std::lock_guard lock(m_mutex);
        if (m_live.fetch_sub(1) == 1) {
            ended = std::move(m_whenEnded);
            m_whenEnded = nullptr;
        }
    }
    // Called without the lock, because the callback may itself call WhenAllEnded, which locks
    // m_mutex.
    if (ended)
        ended();
}

void ModuleThreads::WhenAllEnded(std::function<void()> ended)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_live.load() != 0) {
            m_whenEnded = std::move(ended);
            return;
        }
    }
    if (ended)
        ended();
}

void ModuleThreads::Open(Gate how)
{
    {
        const std::lock_guard lock(m_mutex);
        // The first call decides: Cancel() after Release() changes nothing.
        if (m_gate != Gate::Closed)
            return;
        m_gate = how;
    }
    m_opened.notify_all();
}

void ModuleThreads::Release()
{
    Open(Gate::Open);
}

void ModuleThreads::Cancel()
{
    Open(Gate::Cancelled);
}

void ModuleThreads::Join()
{
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

}  // namespace stovix
