#pragma once

#include <cstdint>
#include <optional>

namespace stovix {

// The calling thread's core-cycle counter (a hardware performance counter, user-mode cycles only,
// which is what an ordinary user may count where the kernel's perf_event_paranoid allows it).
// The counter belongs to the thread that opened it; read it on that thread only.
class CycleCounter {
public:
    struct Reading {
        std::uint64_t cycles = 0;    // core cycles counted so far
        std::int64_t runningNs = 0;  // nanoseconds the counter was actually counting
    };

    CycleCounter() = default;
    ~CycleCounter();
    CycleCounter(const CycleCounter&) = delete;
    CycleCounter& operator=(const CycleCounter&) = delete;

    // Opens and starts the counter for the calling thread. False where the system offers none
    // (no hardware counters, as in many virtual machines, or not allowed for this user).
    bool Open();
    bool IsOpen() const { return m_fd >= 0; }

    // The counter now; nothing when it is not open or cannot be read.
    std::optional<Reading> Read() const;

private:
    int m_fd = -1;
};

}  // namespace stovix
