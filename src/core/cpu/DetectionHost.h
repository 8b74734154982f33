#pragma once

#include "platform/Cpuid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace stovix {

// Everything detection asks of the system and of the processor, so that a run can be replayed on
// a machine that is not there. The probe calls the processor operations on the pinned thread and
// guards each of them itself.
struct DetectionHost {
    // The number of processors of the machine.
    std::function<std::uint32_t()> processorCount;
    // The processors the program may use (first 32); false when the mask cannot be read.
    std::function<bool(std::uint32_t& mask)> processAffinityMask;
    // Runs probe(i) for every i at once, each on a thread pinned to processors[i], and waits for
    // all; ran[i] is false when that thread could not be created or pinned (probe(i) has then not
    // run).
    std::function<std::vector<bool>(const std::vector<unsigned>& processors,
                                    const std::function<void(std::size_t index)>& probe)>
        runPinnedEach;
    // Toggles a bit of the flags register; true when it changed.
    std::function<bool(int bit)> flagsBitToggles;
    // The low flags byte after the 8-bit division of the Cyrix test.
    std::function<std::uint8_t()> lowFlagsAfterDivision;
    // Executes CPUID.
    std::function<CpuidRegs(std::uint32_t leaf, std::uint32_t subleaf)> cpuid;
    // The running clock of the calling processor in MHz; 0 when there is no performance counter.
    // Empty: no estimate is made and the clock reads 0.
    std::function<float()> estimateClock;
};

// The host of this machine, with the given clock estimator.
DetectionHost LiveDetectionHost(std::function<float()> estimateClock);

}  // namespace stovix
