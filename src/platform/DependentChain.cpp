#include "platform/DependentChain.h"

#include <ctime>

namespace stovix::chain {
namespace {

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// Eight links: add, xor, add, xor ... each reading the value the previous one wrote. The two
// operands are distinct registers, so no link is a zeroing idiom the core could skip.
#define STOVIX_CHAIN_8                                                         \
    "add %[a], %[x]\n\txor %[b], %[x]\n\tadd %[a], %[x]\n\txor %[b], %[x]\n\t" \
    "add %[a], %[x]\n\txor %[b], %[x]\n\tadd %[a], %[x]\n\txor %[b], %[x]\n\t"

std::uint64_t Run(std::uint64_t blocks)
{
    static_assert(kLinksPerBlock == 64, "the block below holds 64 links");
    std::uint64_t value = 1;
    std::uint64_t count = blocks == 0 ? 1 : blocks;
    const std::uint64_t addend = 0x9e3779b97f4a7c15u;
    const std::uint64_t mask = 0x5851f42d4c957f2du;
    asm volatile("1:\n\t" STOVIX_CHAIN_8 STOVIX_CHAIN_8 STOVIX_CHAIN_8 STOVIX_CHAIN_8 STOVIX_CHAIN_8 STOVIX_CHAIN_8
                     STOVIX_CHAIN_8 STOVIX_CHAIN_8
                 "dec %[n]\n\t"
                 "jnz 1b"
                 : [x] "+r"(value), [n] "+r"(count)
                 : [a] "r"(addend), [b] "r"(mask)
                 : "cc");
    return value;
}

#undef STOVIX_CHAIN_8

std::int64_t TimeBlocks(std::uint64_t blocks)
{
    const std::int64_t start = MonotonicNanoseconds();
    Run(blocks);
    return MonotonicNanoseconds() - start;
}

}  // namespace stovix::chain
