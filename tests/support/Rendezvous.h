#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace stovix::test {

// A meeting point for `expected` threads, to show that work runs side by side: each thread
// arrives and waits for the others. A thread gives up after `patience`, so work that is wrongly
// done one after another fails the test instead of hanging it.
class Rendezvous {
public:
    explicit Rendezvous(std::size_t expected) : m_expected(expected) {}

    // True when all threads arrived within the patience.
    bool ArriveAndWait(std::chrono::milliseconds patience = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_arrived;
        m_allHere.notify_all();
        return m_allHere.wait_for(lock, patience, [this] { return m_arrived >= m_expected; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_allHere;
    std::size_t m_expected;
    std::size_t m_arrived = 0;
};

}  // namespace stovix::test
