/*
 * Computes the 32-bit feature word of one processor. Without CPUID, the x87 probe and the
 * flag-test family decide alone. With it, StandardStep copies and corrects the leaf 1 bits and
 * derives the Pentium and Pentium II verdicts, and ExtendedStep adds what the extended leaves
 * report. SseStep comes last, because its Pentium III verdict builds on the Pentium II and SSE
 * bits already set.
 */
#include "core/cpu/FeatureBits.h"

#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/VendorCode.h"

namespace stovix {
namespace {

// Feature bits copied from EDX of leaf 1.
struct EdxRow {
    int featureBit = 0;
    int edxBit = 0;
};

constexpr EdxRow kLeaf1Edx[] = {
    {feature::kFpu, 0},
    {feature::kMmx, 23},
    {feature::kCmov, 15},
    {feature::kApic, 9},
    {feature::kRdtsc, 4},
    {feature::kCmpxchg8b, 8},
    {feature::kDebugExtensions, 2},
    {feature::kVirtualModeExtensions, 1},
    {feature::kPageSizeExtensions, 3},
    {feature::kModelSpecificRegisters, 5},
    {feature::kPhysicalAddressExtension, 6},
    {feature::kFastSystemCalls, 11},
    {feature::kGlobalPages, 13},
    {feature::kMachineCheckArchitecture, 14},
    {feature::kPageAttributeTable, 16},
    {feature::kMachineCheckException, 7},
    {feature::kMemoryTypeRangeRegisters, 12},
    {feature::kSse, 25},
    {feature::kSerialNumber, 18},
    {feature::kPse36, 17},
    {feature::kSse2, 26},
};

constexpr int kFxsaveEdxBit = 24;
constexpr int kExtendedLockCacheLinesBit = 27;
constexpr int kExtended3DNowBit = 31;
constexpr int kExtendedMmxBit = 23;

// Shifts an unsigned one, because bit 31 is used both in the feature word and in EDX.
constexpr std::uint32_t Bit(int bit)
{
    return std::uint32_t{1} << bit;
}

bool AllOf(std::uint32_t bits, std::initializer_list<int> wanted)
{
    for (int bit : wanted)
        if (!feature::Has(bits, bit))
            return false;
    return true;
}

std::uint32_t StandardStep(const CpuidTable& table, const ExecutionProbes& probes)
{
    std::uint32_t bits = Bit(feature::kCpuid);
    if (table.HighestStandardLeaf() >= 2)
        bits |= Bit(feature::kCacheInfo);
    const std::uint32_t edx = table.Leaf(1).edx;
    for (const EdxRow& row : kLeaf1Edx)
        if (edx & Bit(row.edxBit))
            bits |= Bit(row.featureBit);

    // The probe can only take the bit away, and RDTSC is not tried at all where leaf 1 does not
    // report it.
    if (feature::Has(bits, feature::kRdtsc) && !probes.rdtsc())
        bits &= ~Bit(feature::kRdtsc);

    // Early Pentium Pro steppings report SYSENTER/SYSEXIT without having them.
    const ProcessorSignature signature = DecodeSignature(table.Leaf(1).eax);
    // On an Intel family 6 processor, model 1 stepping 2 loses the bit, while model 3 stepping 0
    // keeps it.
    if (VendorCodeFromBytes(table.VendorBytes()) == vendor::kIntel && signature.family == 6 && signature.model < 3 &&
        signature.stepping < 3)
        bits &= ~Bit(feature::kFastSystemCalls);

    // The verdicts read bits set above, so they must stay after the copy loop. Pentium II code
    // needs the Pentium verdict plus CMOV and MMX.
    if (feature::Has(bits, feature::kFpu))
        bits |= Bit(feature::kPentiumCode);
    if (AllOf(bits, {feature::kPentiumCode, feature::kCmov, feature::kMmx}))
        bits |= Bit(feature::kPentiumIICode);
    return bits;
}

std::uint32_t ExtendedStep(const CpuidTable& table)
{
    std::uint32_t bits = 0;
    // A second way to earn the cache bit, for processors whose standard leaves stop below 2.
    if (table.HighestExtendedLeaf() >= 0x80000005)
        bits |= Bit(feature::kCacheInfo);
    const std::uint32_t edx = table.Leaf(0x80000001).edx;
    if (edx & Bit(kExtendedLockCacheLinesBit))
        bits |= Bit(feature::kLockCacheLines);
    if ((edx & Bit(kExtended3DNowBit)) && (edx & Bit(kExtendedMmxBit)))
        bits |= Bit(feature::kAthlonCode);
    return bits;
}

std::uint32_t SseStep(std::uint32_t bits, const CpuidTable& table, const ExecutionProbes& probes)
{
    // The order of the test keeps ADDPS from being executed when FXSAVE is not reported.
    if ((table.Leaf(1).edx & Bit(kFxsaveEdxBit)) && probes.addps())
        bits |= Bit(feature::kSseEnabled);
    // Runs whatever ADDPS answered, and the Pentium III verdict below does not depend on it.
    if (probes.simdException())
        bits |= Bit(feature::kSimdExceptions);
    if (AllOf(bits, {feature::kPentiumIICode, feature::kSse, feature::kSseEnabled}))
        bits |= Bit(feature::kPentiumIIICode);
    return bits;
}

}  // namespace

std::uint32_t ComputeFeatureBits(const ProcessorEntry& entry, const ExecutionProbes& probes)
{
    std::uint32_t bits = 0;
    // A missing table takes this path too, which protects the dereference below.
    if (!entry.hasCpuid || !entry.cpuid) {
        if (probes.x87()) {
            bits |= Bit(feature::kFpu);
            // An x87 unit earns the Pentium verdict only with flag-test family 4; with another
            // family just the FPU bit is set.
            if (entry.flagTestFamily == 4)
                bits |= Bit(feature::kPentiumCode);
        }
        return bits;
    }
    const CpuidTable& table = *entry.cpuid;
    bits |= StandardStep(table, probes);
    if (table.HighestExtendedLeaf() != 0)
        bits |= ExtendedStep(table);
    // SseStep receives the word built so far and returns it extended, hence the assignment instead
    // of an OR.
    if (feature::Has(bits, feature::kSse))
        bits = SseStep(bits, table, probes);
    return bits;
}

// When the set has no entry for the index, the result is false and bits keeps its old value.
bool GetFeatures(const ProcessorSet& set, unsigned index, std::uint32_t& bits, const ExecutionProbes& probes)
{
    const ProcessorEntry* entry = set.Entry(index);
    if (!entry)
        return false;
    bits = ComputeFeatureBits(*entry, probes);
    return true;
}

}  // namespace stovix
