#pragma once

#include <cstdint>

namespace stovix::chain {

// A fixed chain of dependent register-to-register integer operations: every link (an `add` or a
// `xor` of a register into the one running value) needs the result of the link before it and takes
// one core clock cycle on every x86-64 core, so links per microsecond is the core's clock in MHz.
// Additions of an immediate are avoided on purpose: current cores fold chains of those while
// renaming and would run several links per cycle.
inline constexpr std::uint64_t kLinksPerBlock = 64;
inline constexpr unsigned kCyclesPerLink = 1;

// Runs `blocks` blocks of kLinksPerBlock links on the calling thread (at least one block).
// Returns the chain's final value so nothing can be left out.
std::uint64_t Run(std::uint64_t blocks);

// Runs `blocks` blocks and returns the nanoseconds they took on CLOCK_MONOTONIC.
std::int64_t TimeBlocks(std::uint64_t blocks);

}  // namespace stovix::chain
