/*
 * Builds a detection host and execution probes that answer from a recorded CPUID dump, so the
 * detection code runs unchanged without touching the real processor.
 */
#include "core/cpu/DumpReplay.h"

namespace stovix {
namespace {

bool Leaf1EdxBit(const CpuidDump& dump, int bit)
{
    return (dump.Get(1).edx >> bit) & 1u;
}

}  // namespace

DetectionHost ReplayDetectionHost(const CpuidDump& dump)
{
    DetectionHost host;
    host.processorCount = [] { return 1u; };
    host.processAffinityMask = [](std::uint32_t& mask) {
        mask = 1;
        return true;
    };
    // Runs the probes one after another on the calling thread, so a probe must not wait for
    // another one to start.
    host.runPinnedEach = [](const std::vector<unsigned>& processors, const std::function<void(std::size_t)>& probe) {
        for (std::size_t i = 0; i < processors.size(); ++i)
            probe(i);
        return std::vector<bool>(processors.size(), true);
    };
    host.flagsBitToggles = [](int) { return true; };
    host.lowFlagsAfterDivision = [] { return std::uint8_t{0}; };
    // The dump is captured by value, so the host does not depend on the caller's object.
    host.cpuid = [dump](std::uint32_t leaf, std::uint32_t subleaf) { return dump.Get(leaf, subleaf); };
    return host;
}

ExecutionProbes ReplayExecutionProbes(const CpuidDump& dump)
{
    const bool tsc = Leaf1EdxBit(dump, 4);
    const bool sse = Leaf1EdxBit(dump, 25);
    const bool fpu = Leaf1EdxBit(dump, 0);
    // The order must follow the members of ExecutionProbes; SSE answers for both ADDPS and the
    // SIMD exception.
    return {[tsc] { return tsc; }, [sse] { return sse; }, [sse] { return sse; }, [fpu] { return fpu; }};
}

}  // namespace stovix
