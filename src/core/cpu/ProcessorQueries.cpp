/*
 * Answers simple questions about a finished detection run and decodes the CPUID signature word.
 * The queries reach a processor through the set's Entry or Table, which do the validity and range
 * checks, and they assign their outputs only after those checks pass.
 */
#include "core/cpu/ProcessorQueries.h"

#include "core/cpu/VendorCode.h"

namespace stovix {

ProcessorSignature DecodeSignature(std::uint32_t eax)
{
    ProcessorSignature signature;
    signature.stepping = static_cast<int>(eax & 0xf);
    signature.model = static_cast<int>((eax >> 4) & 0xf);
    signature.family = static_cast<int>((eax >> 8) & 0xf);
    signature.type = static_cast<int>((eax >> 12) & 0x3);
    return signature;
}

int DisplayFamily(std::uint32_t eax)
{
    const int family = static_cast<int>((eax >> 8) & 0xf);
    // For 0x00A20F10 the base family is 15 and the extended family 10, which gives 25.
    return family == 15 ? family + static_cast<int>((eax >> 20) & 0xff) : family;
}

int DisplayModel(std::uint32_t eax)
{
    const int model = static_cast<int>((eax >> 4) & 0xf);
    // The condition uses the family with its extension added, so family 15 and above qualify too.
    // For 0x00A20F10 the base model is 1 and the extended model 2, giving 1 + 32 = 33.
    return DisplayFamily(eax) >= 6 ? model + static_cast<int>(((eax >> 16) & 0xf) << 4) : model;
}

bool GetProcessorCounts(const ProcessorSet& set, std::uint32_t& total, std::uint32_t& available)
{
    if (!set.valid)
        return false;
    total = set.total;
    available = set.available;
    return true;
}

bool GetSignature(const ProcessorSet& set, unsigned index, int& family, int& model, int& stepping, int& type)
{
    const CpuidTable* table = set.Table(index);
    if (!table)
        return false;
    const ProcessorSignature signature = DecodeSignature(table->Leaf(1).eax);
    family = signature.family;
    model = signature.model;
    stepping = signature.stepping;
    type = signature.type;
    return true;
}

bool GetVendor(const ProcessorSet& set, unsigned index, int& vendorCode)
{
    const ProcessorEntry* entry = set.Entry(index);
    if (!entry)
        return false;
    if (const CpuidTable* table = set.Table(index))
        vendorCode = VendorCodeFromBytes(table->VendorBytes());
    else
        vendorCode = entry->vendorHint;
    return true;
}

bool GetClockSpeed(const ProcessorSet& set, unsigned index, float& mhz)
{
    const ProcessorEntry* entry = set.Entry(index);
    // The probe stores a literal 0.0f when the host offers no clock estimate, so the exact
    // comparison is enough to find it.
    if (!entry || entry->clock == 0.0f)
        return false;
    mhz = entry->clock;
    return true;
}

}  // namespace stovix
