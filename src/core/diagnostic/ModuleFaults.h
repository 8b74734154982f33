#pragma once

#include "core/diagnostic/ModuleSlot.h"

#include <array>
#include <atomic>

namespace stovix {

// What a test may make a module raise inside its guarded work.
enum class InjectedRaise : int {
    None,
    Exception,       // a C++ exception of the module's own code (out-of-range index, bad_alloc)
    ProcessorFault,  // an invalid memory access, raised as a processor fault
};

// Faults a test injects so that each known-answer check is seen to fail. A module finds them
// through its ModuleContext, where the product leaves them null; tests own one and hand it in.
// Modules read them once per pass (or per sort), never inside their element loops.
struct ModuleFaults {
    // 0: none. n: the module's n-th check of a pass sees a difference, every pass:
    //   Complex Matrix: n = 1..6, the elements 0 and 1 exchanged after the n-th sort of a sweep;
    //   Calculating Pi, Prime Test: n = 1, S2 one unit in the last place higher;
    //   Quick Sort: n = 1, one element of B changed after the sort;
    //   Memory: n = 1 or 2, a byte of B flipped before the first or second comparison;
    //   MMX: n = 1 or 2, a word of A changed after move test n; n = 3, the low words of R2 changed
    //        (n = 4: only word 0 of R2 changed).
    std::array<std::atomic<int>, kModuleSlotCount> wrongResultAt{};
    // Raised inside the guarded work of a module that catches (slots 0, 2, 7).
    std::array<std::atomic<InjectedRaise>, kModuleSlotCount> raise{};
    // Calculating Pi, Prime Test: Stop is set between the two sums of a pass.
    std::array<std::atomic<bool>, kModuleSlotCount> stopBetweenSums{};
    // Memory: number of random sweeps per pass instead of 100 (0: 100).
    std::atomic<int> memorySweeps{0};
    // Quick Sort: elements per array and pass instead of 262,144 (0: 262,144). In a fresh process
    // every growth step of the full-size arrays is a new mapping, which makes a pass take seconds.
    std::atomic<int> quickSortElements{0};
};

// What a module sees of `faults` (null: none) for its slot.
inline int WrongResultAt(const ModuleFaults* faults, int slot)
{
    return faults ? faults->wrongResultAt[static_cast<std::size_t>(slot)].load() : 0;
}
inline InjectedRaise RaiseAt(const ModuleFaults* faults, int slot)
{
    return faults ? faults->raise[static_cast<std::size_t>(slot)].load() : InjectedRaise::None;
}
inline bool StopBetweenSums(const ModuleFaults* faults, int slot)
{
    return faults && faults->stopBetweenSums[static_cast<std::size_t>(slot)].load();
}
// Memory's sweeps and Quick Sort's elements per pass: `normal` unless the faults shorten them.
inline int MemorySweeps(const ModuleFaults* faults, int normal)
{
    return faults && faults->memorySweeps > 0 ? faults->memorySweeps.load() : normal;
}
inline int QuickSortElements(const ModuleFaults* faults, int normal)
{
    return faults && faults->quickSortElements > 0 ? faults->quickSortElements.load() : normal;
}

// An invalid memory access (a store to address 0), for InjectedRaise::ProcessorFault.
void RaiseProcessorFault();

}  // namespace stovix
