/*
 * Binds every operation detection needs to the real machine: affinity and pinning to the platform
 * functions, the flag tests and CPUID to direct execution, and the clock to the estimator handed
 * in.
 */
#include "core/cpu/DetectionHost.h"

#include "platform/Affinity.h"

namespace stovix {

DetectionHost LiveDetectionHost(std::function<float()> estimateClock)
{
    DetectionHost host;
    host.processorCount = affinity::ProcessorCount;
    host.processAffinityMask = affinity::ProcessAffinityMask;
    host.runPinnedEach = affinity::RunPinnedEach;
    host.flagsBitToggles = FlagsBitToggles;
    host.lowFlagsAfterDivision = LowFlagsAfterByteDivision;
    host.cpuid = [](std::uint32_t leaf, std::uint32_t subleaf) { return ExecuteCpuid(leaf, subleaf); };
    host.estimateClock = std::move(estimateClock);
    return host;
}

}  // namespace stovix
