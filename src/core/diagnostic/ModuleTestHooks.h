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

// Test-only switches that make a module's known-answer checks see a wrong value, so tests prove
// that each check can fail. Everything is clear unless a test sets it; modules read the switches
// once per pass (or per sort), never inside their element loops.
struct ModuleTestHooks {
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

    void Reset();
};

ModuleTestHooks& TheModuleTestHooks();

// An invalid memory access (a store to address 0), for InjectedRaise::ProcessorFault.
void RaiseProcessorFault();

}  // namespace stovix
