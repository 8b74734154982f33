#pragma once

#include <cstdint>

namespace stovix {

// A cycle stopwatch on the time-stamp counter. Making it measures what one start-and-read pair
// costs, and elapsed() leaves that out.
class TscStopwatch {
public:
    using Reader = std::uint64_t (*)();

    // `reader` is the time-stamp counter unless a test plays one.
    explicit TscStopwatch(Reader reader = nullptr);

    void start();
    // Cycles since start(): counter now - overhead - start, unsigned 64-bit.
    std::uint64_t elapsed() const;

    std::uint64_t overhead() const { return m_overhead; }

private:
    Reader m_read;
    std::uint64_t m_start = 0;
    std::uint64_t m_overhead = 0;
};

}  // namespace stovix
