/*
 * Holds the two constant tables behind the feature flags display and hands them out as spans. The
 * first pairs a feature bit with its label and script key; the second pairs a code execution
 * caption with a predicate on the whole feature word. FeatureFlagLabel and FeatureFlagValue turn a
 * row and its state into the text to show.
 */
#include "core/cpu/FeatureFlagRows.h"

#include "core/cpu/FeatureBits.h"

namespace stovix {
namespace {

using namespace feature;

// The order is that of the display, not of the bit numbers: the serial number, bit 23, stands
// before SSE, bit 20. Dot counts are stored per row, so a changed text may need a new count.
constexpr FeatureFlagRow kRows[] = {
    {kCpuid, "CPUID", 69, "cpuid"},
    {kFpu, "FPU", 72, "fpu"},
    {kCacheInfo, "Cache info available", 55, "cache_info"},
    {kMmx, "MMX", 72, "mmx"},
    {kCmov, "CMOV/FCMOV instructions", 53, "cmov"},
    {kApic, "APIC present", 64, "apic"},
    {kRdtsc, "RDTSC present and enabled", 51, "rdtsc"},
    {kCmpxchg8b, "CMPXCHG8B instruction", 55, "cmpxchg8b"},
    {kDebugExtensions, "Debug Extensions", 60, "de"},
    {kVirtualModeExtensions, "Virtual Mode Extensions", 54, "vme"},
    {kPageSizeExtensions, "Page Size Extensions", 57, "pse"},
    {kModelSpecificRegisters, "Model Specific Registers", 53, "msr"},
    {kPhysicalAddressExtension, "Physical Address Extensions", 50, "pae"},
    {kFastSystemCalls, "Fast System Calls", 60, "sep"},
    {kGlobalPages, "Global Paging Extensions", 53, "pge"},
    {kMachineCheckArchitecture, "Machine Check Architecture", 52, "mca"},
    {kPageAttributeTable, "Page Attribute Table", 58, "pat"},
    {kMachineCheckException, "Machine Check Exceptions", 54, "mce"},
    {kMemoryTypeRangeRegisters, "Memory Type Range Registers", 51, "mtrr"},
    {kSerialNumber, "Processor has serial number", 51, "psn"},
    {kPse36, "Processor can access above 4Gb", 48, "pse36"},
    {kLockCacheLines, "Processor can lock cahce lines", 49, "lock_cache_lines"},
    {kSse, "Streaming SIMD Extensions", 54, "sse"},
    {kSse2, "Streaming SIMD Extensions2", 53, "sse2"},
    {kSseEnabled, "SIMD Enabled with OS support", 51, "sse_os_support"},
    {kSimdExceptions, "SIMD Exception OS support", 55, "simd_exceptions_os_support"},
};

// These captions already contain their dots. The predicates capture nothing, which lets them
// convert to the plain function pointer of the row; Pentium 4 uses a named function because it
// combines two bits.
constexpr CodeExecutionRow kCodeExecution[] = {
    {1025, "Will execute Pentium code  ..................", "pentium",
     [](std::uint32_t b) { return Has(b, kPentiumCode); }},
    {1026, "Will execute Pentium II code ................", "pentium_ii",
     [](std::uint32_t b) { return Has(b, kPentiumIICode); }},
    {1027, "Will execute Pentium III code ...............", "pentium_iii",
     [](std::uint32_t b) { return Has(b, kPentiumIIICode); }},
    {1028, "Will execute Pentium 4 code ................", "pentium_4", WillExecutePentium4Code},
    {1029, "Will execute Athlon/Athlon XP code ....", "athlon", [](std::uint32_t b) { return Has(b, kAthlonCode); }},
};

}  // namespace

// The span points into a constant table with static storage, so it stays valid for the whole run.
std::span<const FeatureFlagRow> FeatureFlagRows()
{
    return kRows;
}

std::string FeatureFlagLabel(const FeatureFlagRow& row)
{
    // The count must not be negative, as the cast would make it a huge length. "FPU" with 72 dots
    // gives 75 characters.
    return std::string(row.text) + std::string(static_cast<std::size_t>(row.dots), '.');
}

const char* FeatureFlagValue(bool set)
{
    return set ? "YES" : "NO";
}

std::span<const CodeExecutionRow> CodeExecutionRows()
{
    return kCodeExecution;
}

}  // namespace stovix
