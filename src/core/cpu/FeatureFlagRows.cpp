#include "core/cpu/FeatureFlagRows.h"

#include "core/cpu/FeatureBits.h"

namespace stovix {
namespace {

using namespace feature;

constexpr FeatureFlagRow kRows[] = {
    {kCpuid, "CPUID", 69},
    {kFpu, "FPU", 72},
    {kCacheInfo, "Cache info available", 55},
    {kMmx, "MMX", 72},
    {kCmov, "CMOV/FCMOV instructions", 53},
    {kApic, "APIC present", 64},
    {kRdtsc, "RDTSC present and enabled", 51},
    {kCmpxchg8b, "CMPXCHG8B instruction", 55},
    {kDebugExtensions, "Debug Extensions", 60},
    {kVirtualModeExtensions, "Virtual Mode Extensions", 54},
    {kPageSizeExtensions, "Page Size Extensions", 57},
    {kModelSpecificRegisters, "Model Specific Registers", 53},
    {kPhysicalAddressExtension, "Physical Address Extensions", 50},
    {kFastSystemCalls, "Fast System Calls", 60},
    {kGlobalPages, "Global Paging Extensions", 53},
    {kMachineCheckArchitecture, "Machine Check Architecture", 52},
    {kPageAttributeTable, "Page Attribute Table", 58},
    {kMachineCheckException, "Machine Check Exceptions", 54},
    {kMemoryTypeRangeRegisters, "Memory Type Range Registers", 51},
    {kSerialNumber, "Processor has serial number", 51},
    {kPse36, "Processor can access above 4Gb", 48},
    {kLockCacheLines, "Processor can lock cahce lines", 49},
    {kSse, "Streaming SIMD Extensions", 54},
    {kSse2, "Streaming SIMD Extensions2", 53},
    {kSseEnabled, "SIMD Enabled with OS support", 51},
    {kSimdExceptions, "SIMD Exception OS support", 55},
};

}  // namespace

std::span<const FeatureFlagRow> FeatureFlagRows()
{
    return kRows;
}

std::string FeatureFlagLabel(const FeatureFlagRow& row)
{
    return std::string(row.text) + std::string(static_cast<std::size_t>(row.dots), '.');
}

const char* FeatureFlagValue(bool set)
{
    return set ? "YES" : "NO";
}

}  // namespace stovix
