#pragma once

#include <cstdint>

namespace stovix {

// The four registers one CPUID execution leaves behind.
struct CpuidRegs {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
    friend bool operator==(const CpuidRegs&, const CpuidRegs&) = default;
};

// Executes CPUID with EAX = leaf and ECX = subleaf on the calling thread.
CpuidRegs ExecuteCpuid(std::uint32_t leaf, std::uint32_t subleaf = 0);

// Toggles bit `bit` of the flags register, reads the register back and restores it. True when
// the bit changed (bit 18: alignment check, an 80486 or later; bit 21: ID, CPUID is there).
bool FlagsBitToggles(int bit);

// Loads 0 into the low byte of the flags register, divides 5 by 2 with an 8-bit unsigned division
// and returns the low flags byte afterwards (2 when the division left the flags alone).
std::uint8_t LowFlagsAfterByteDivision();

}  // namespace stovix
