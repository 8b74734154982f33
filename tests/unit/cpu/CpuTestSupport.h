#pragma once

#include "core/cpu/CpuidDump.h"
#include "core/cpu/DetectionHost.h"
#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace stovix::test {

// A recording from tests/data/cpuid; fails the test when it cannot be read.
CpuidDump LoadDump(const std::string& name);

// A valid one-processor set whose processor has CPUID and the table of `dump`.
ProcessorSet SetOf(const CpuidDump& dump, float clock = 100.0f);
ProcessorSet SetOf(const std::string& dumpName, float clock = 100.0f);

// A valid one-processor set whose processor has no CPUID.
ProcessorSet SetWithoutCpuid(std::uint32_t flagTestFamily, std::int32_t vendorHint);

// Fixed verdicts for the execution probes.
struct Verdicts {
    bool rdtsc = true;
    bool addps = true;
    bool simdException = true;
    bool x87 = true;
};
ExecutionProbes Fixed(Verdicts verdicts = {});

// Replaces the registers of one leaf.
void SetLeaf(CpuidDump& dump, std::uint32_t leaf, std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx,
             std::uint32_t edx);

// Executes an invalid opcode (SIGILL).
void IllegalInstruction();

// A machine made of recorded processors, seen through the detection seam. A probe runs on the
// thread that asks for it, "pinned" to its processor for that thread; probes may run side by side.
// `probed` lists the processors probed, in processor order.
struct FakeMachine {
    std::uint32_t count = 1;
    std::optional<std::uint32_t> mask = 0b1;
    std::map<unsigned, CpuidDump> processors;
    std::set<unsigned> unpinnable;
    std::set<unsigned> cpuidFaultsOnLeaf1;
    std::function<float()> estimateClock = [] { return 451.0f; };

    std::vector<unsigned> probed;
    int estimates = 0;
    std::mutex lock;  // for probed and estimates

    DetectionHost Host();
};

}  // namespace stovix::test
