#pragma once

#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

#include <cstdint>

namespace stovix {

// The bits of the feature word. Bits 8 and 27 are never set.
namespace feature {
inline constexpr int kCpuid = 0;
inline constexpr int kFpu = 1;
inline constexpr int kCacheInfo = 2;
inline constexpr int kMmx = 3;
inline constexpr int kCmov = 4;
inline constexpr int kApic = 5;
inline constexpr int kRdtsc = 6;
inline constexpr int kCmpxchg8b = 7;
inline constexpr int kDebugExtensions = 9;
inline constexpr int kVirtualModeExtensions = 10;
inline constexpr int kPageSizeExtensions = 11;
inline constexpr int kModelSpecificRegisters = 12;
inline constexpr int kPhysicalAddressExtension = 13;
inline constexpr int kFastSystemCalls = 14;
inline constexpr int kGlobalPages = 15;
inline constexpr int kMachineCheckArchitecture = 16;
inline constexpr int kPageAttributeTable = 17;
inline constexpr int kMachineCheckException = 18;
inline constexpr int kMemoryTypeRangeRegisters = 19;
inline constexpr int kSse = 20;
inline constexpr int kSseEnabled = 21;
inline constexpr int kSimdExceptions = 22;
inline constexpr int kSerialNumber = 23;
inline constexpr int kPse36 = 24;
inline constexpr int kLockCacheLines = 25;
inline constexpr int kSse2 = 26;
inline constexpr int kPentiumCode = 28;
inline constexpr int kPentiumIICode = 29;
inline constexpr int kAthlonCode = 30;
inline constexpr int kPentiumIIICode = 31;

constexpr bool Has(std::uint32_t bits, int bit)
{
    return (bits >> bit) & 1u;
}

// "Will execute Pentium 4 code" is no bit of its own.
constexpr bool WillExecutePentium4Code(std::uint32_t bits)
{
    return Has(bits, kPentiumIIICode) && Has(bits, kSse2);
}
}  // namespace feature

// The feature word of a probed processor: from its CPUID table and the execution probes (RDTSC
// only when the counter is reported, ADDPS when SSE and FXSAVE are, the SIMD exception test when
// SSE is), or without CPUID from the x87 probe and the flag-test family.
std::uint32_t ComputeFeatureBits(const ProcessorEntry& entry, const ExecutionProbes& probes);

// The feature word of an available processor; the execution probes run on the calling thread.
bool GetFeatures(const ProcessorSet& set, unsigned index, std::uint32_t& bits,
                 const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
