#pragma once

#include "core/cpu/CpuidTable.h"

namespace stovix {

// Whether the time-stamp counter is invariant: it ticks at one fixed rate in every power and
// clock state (CPUID 0x80000007, EDX bit 8, reported alike by Intel and AMD). A clock measured with
// such a counter stays the same while the core throttles.
inline constexpr std::uint32_t kPowerManagementLeaf = 0x80000007;
inline constexpr std::uint32_t kInvariantTscBit = 1u << 8;

bool HasInvariantTsc(const CpuidTable& table);
// Through `cpuid` (a recording's query, or the live processor's); false where leaf 0x80000007 is
// beyond the highest extended leaf.
bool HasInvariantTsc(const CpuidQuery& cpuid);
// The processor the calling thread runs on.
bool ProcessorHasInvariantTsc();

}  // namespace stovix
