/*
 * Gives checked access to the slots. Table builds on Entry, and both return pointers that the set
 * owns, valid until the slot is released.
 */
#include "core/cpu/ProcessorSet.h"

namespace stovix {

const ProcessorEntry* ProcessorSet::Entry(unsigned index) const
{
    if (!valid || index >= available || index >= kMaxProcessors)
        return nullptr;
    return entries[index].get();
}

const CpuidTable* ProcessorSet::Table(unsigned index) const
{
    const ProcessorEntry* entry = Entry(index);
    if (!entry || !entry->hasCpuid || !entry->cpuid)
        return nullptr;
    return &*entry->cpuid;
}

}  // namespace stovix
