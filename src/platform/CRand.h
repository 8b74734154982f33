#pragma once

#include <cstdint>

namespace stovix {

// The C runtime's pseudo-random generator: state = state * 214013 + 2531011 (mod 2^32), value =
// (state >> 16) & 0x7FFF (0 to 32,767). Every thread has its own state, starting at 1, so a
// thread that never seeds draws the same sequence on every start. Everything here is inline:
// the Memory module draws over a billion values per pass.

inline constexpr int kRandMax = 0x7FFF;

// The calling thread's state.
inline thread_local std::uint32_t t_randState = 1;

// Advances `state` by one step and returns the value it yields.
inline int RandStep(std::uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// Next value of the calling thread's generator.
inline int Rand()
{
    return RandStep(t_randState);
}

// Seeds the calling thread's generator.
inline void SRand(std::uint32_t seed)
{
    t_randState = seed;
}

// The calling thread's generator, copied into a local for a hot loop: the copy stays in a register
// while the loop writes memory. Store() hands the advanced state back to the thread.
class CRand {
public:
    CRand() : m_state(t_randState) {}
    int Next() { return RandStep(m_state); }
    void Store() const { t_randState = m_state; }

private:
    std::uint32_t m_state;
};

}  // namespace stovix
