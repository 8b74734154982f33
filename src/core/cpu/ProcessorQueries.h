#pragma once

#include "core/cpu/ProcessorSet.h"

#include <cstdint>

namespace stovix {

// The CPUID signature of leaf 1 EAX, base fields only (the extended family and model are not used).
struct ProcessorSignature {
    int family = 0;    // bits 8-11
    int model = 0;     // bits 4-7
    int stepping = 0;  // bits 0-3
    int type = 0;      // bits 12-13
};

ProcessorSignature DecodeSignature(std::uint32_t leaf1Eax);

// The family and model as Linux and lscpu show them: family 15 adds the extended family (bits
// 20-27); from family 6 on the model adds the extended model (bits 16-19) times 16.
int DisplayFamily(std::uint32_t leaf1Eax);
int DisplayModel(std::uint32_t leaf1Eax);

// Queries on one detection run. Each returns false (and writes nothing) when the set is invalid,
// the index is not below the available count or the slot is empty; those that need the CPUID
// table also when the processor has none. None throws.

// Fails only when the set is invalid.
bool GetProcessorCounts(const ProcessorSet& set, std::uint32_t& total, std::uint32_t& available);

bool GetSignature(const ProcessorSet& set, unsigned index, int& family, int& model, int& stepping, int& type);

// With CPUID, the vendor string of leaf 0; without, the probe's vendor hint.
bool GetVendor(const ProcessorSet& set, unsigned index, int& vendor);

// The clock the probe measured; fails also when it is exactly 0 (no performance counter).
bool GetClockSpeed(const ProcessorSet& set, unsigned index, float& mhz);

}  // namespace stovix
