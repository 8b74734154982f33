/*
 * Keeps one process-wide set of test switches, built on first use and cleared slot by slot.
 */
#include "core/diagnostic/ModuleTestHooks.h"

#include <cstdint>

namespace stovix {

void ModuleTestHooks::Reset()
{
    // Each store is atomic but the loop is not, so a concurrent reader can see a mix.
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        wrongResultAt[slot] = 0;
        raise[slot] = InjectedRaise::None;
        stopBetweenSums[slot] = false;
    }
    memorySweeps = 0;
    quickSortElements = 0;
}

ModuleTestHooks& TheModuleTestHooks()
{
    static ModuleTestHooks hooks;
    return hooks;
}

void RaiseProcessorFault()
{
    const std::uintptr_t nowhere = 0;
    asm volatile("movl $0, (%0)" : : "r"(nowhere) : "memory");
}

}  // namespace stovix
