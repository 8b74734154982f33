#include "core/benchmark/KernelRand.h"

#include <cstdint>

namespace stovix {

int KernelRand()
{
    // state = state * 214013 + 2531011 (mod 2^32), per thread, starting at 1.
    thread_local std::uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace stovix
