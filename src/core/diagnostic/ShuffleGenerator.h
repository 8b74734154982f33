#pragma once

#include <cstdint>

namespace stovix {

// The minimal-standard multiplicative generator (multiplier 48271, modulus 2^31 - 1), advanced by
// Schrage's method so that nothing overflows 32 bits.
class ShuffleGenerator {
public:
    static constexpr std::int32_t kModulus = 2147483647;

    explicit ShuffleGenerator(std::int32_t state = 1) : m_state(state) {}

    std::int32_t State() const { return m_state; }

    // Advances the state and returns it (1 .. 2^31 - 2).
    std::int32_t Next()
    {
        m_state = 48271 * (m_state % 44488) - 3399 * (m_state / 44488);
        if (m_state < 0)
            m_state += kModulus;
        return m_state;
    }

private:
    std::int32_t m_state;
};

// The process's shuffle generator: state 1 when first used, never seeded again, so the shuffles
// continue across passes and runs. Only the Complex Matrix thread uses it.
ShuffleGenerator& TheShuffleGenerator();

}  // namespace stovix
