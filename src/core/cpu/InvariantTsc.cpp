/*
 * Tests one CPUID bit, either in a stored table or through a query; both ways check the highest
 * extended leaf before they look at the bit.
 */
#include "core/cpu/InvariantTsc.h"

namespace stovix {

bool HasInvariantTsc(const CpuidTable& table)
{
    return table.HighestExtendedLeaf() >= kPowerManagementLeaf &&
           (table.Leaf(kPowerManagementLeaf).edx & kInvariantTscBit) != 0;
}

bool HasInvariantTsc(const CpuidQuery& cpuid)
{
    if (CpuidTable::FindHighestExtendedLeaf(cpuid) < kPowerManagementLeaf)
        return false;
    // A query that yields no registers counts as no invariant counter.
    const std::optional<CpuidRegs> regs = cpuid(kPowerManagementLeaf, 0);
    return regs && (regs->edx & kInvariantTscBit) != 0;
}

bool ProcessorHasInvariantTsc()
{
    return HasInvariantTsc([](std::uint32_t leaf, std::uint32_t subleaf) -> std::optional<CpuidRegs> {
        return ExecuteCpuid(leaf, subleaf);
    });
}

}  // namespace stovix
