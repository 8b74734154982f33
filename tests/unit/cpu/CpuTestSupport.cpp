/*
 * Builds the inputs that stand in for real hardware in the CPU tests: recorded CPUID tables, fixed
 * probe verdicts and a simulated machine. A recording is loaded as a dump, and its table goes into
 * entry 0 of a one-processor set. The simulated machine hands out callbacks that hold a pointer to
 * it, so it must outlive the host it returns. Each pinned probe runs on a thread of its own, and a
 * thread-local number tells the CPUID callback which recording answers.
 */
#include "CpuTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace stovix::test {

CpuidDump LoadDump(const std::string& name)
{
    const std::filesystem::path file = std::filesystem::path(STOVIX_TEST_DATA_DIR) / "cpuid" / name;
    std::optional<CpuidDump> dump = CpuidDump::Load(file);
    EXPECT_TRUE(dump.has_value()) << file;
    // The failed expectation above does not stop the test, so an empty dump is returned to let the
    // caller run on.
    return dump ? *dump : CpuidDump{};
}

ProcessorSet SetOf(const CpuidDump& dump, float clock)
{
    ProcessorSet set;
    set.valid = true;
    set.total = 1;
    set.available = 1;
    set.processMask = 1;
    auto entry = std::make_unique<ProcessorEntry>();
    entry->hasCpuid = true;
    entry->flagTestFamily = 4;
    entry->clock = clock;
    entry->cpuid = dump.Table();
    EXPECT_TRUE(entry->cpuid.has_value());
    set.entries[0] = std::move(entry);
    return set;
}

ProcessorSet SetOf(const std::string& dumpName, float clock)
{
    return SetOf(LoadDump(dumpName), clock);
}

ProcessorSet SetWithoutCpuid(std::uint32_t flagTestFamily, std::int32_t vendorHint)
{
    ProcessorSet set;
    set.valid = true;
    set.total = 1;
    set.available = 1;
    set.processMask = 1;
    auto entry = std::make_unique<ProcessorEntry>();
    entry->flagTestFamily = flagTestFamily;
    entry->vendorHint = vendorHint;
    set.entries[0] = std::move(entry);
    return set;
}

ExecutionProbes Fixed(Verdicts verdicts)
{
    return {[=] { return verdicts.rdtsc; }, [=] { return verdicts.addps; }, [=] { return verdicts.simdException; },
            [=] { return verdicts.x87; }};
}

void SetLeaf(CpuidDump& dump, std::uint32_t leaf, std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx,
             std::uint32_t edx)
{
    dump.Set(leaf, 0, CpuidRegs{eax, ebx, ecx, edx});
}

void IllegalInstruction()
{
    asm volatile("ud2");
}

namespace {

// The processor the calling thread's probe is "pinned" to.
thread_local unsigned t_current = 0;

}  // namespace

DetectionHost FakeMachine::Host()
{
    DetectionHost host;
    host.processorCount = [this] { return count; };
    host.processAffinityMask = [this](std::uint32_t& out) {
        if (mask)
            out = *mask;
        return mask.has_value();
    };
    host.runPinnedEach = [this](const std::vector<unsigned>& pinned, const std::function<void(std::size_t)>& probe) {
        // This thread alone writes the flags, before it starts the matching probe thread;
        // vector<bool> packs its flags, so writes from the probe threads could collide. Unpinnable
        // processors keep false.
        std::vector<bool> ran(pinned.size(), false);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < pinned.size(); ++i) {
            const unsigned p = pinned[i];
            if (unpinnable.contains(p))
                continue;
            ran[i] = true;
            // The probe is captured by reference, which holds because every thread is joined
            // before this callback returns.
            threads.emplace_back([this, p, i, &probe] {
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    // Threads arrive in no fixed order, so each number is inserted at its sorted
                    // place: 2 arriving after 0 and 3 gives 0, 2, 3.
                    probed.insert(std::upper_bound(probed.begin(), probed.end(), p), p);
                }
                t_current = p;
                probe(i);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        return ran;
    };
    host.flagsBitToggles = [](int) { return true; };
    host.lowFlagsAfterDivision = [] { return std::uint8_t{0}; };
    host.cpuid = [this](std::uint32_t leaf, std::uint32_t sub) {
        if (leaf == 1 && cpuidFaultsOnLeaf1.contains(t_current))
            IllegalInstruction();
        return processors.at(t_current).Get(leaf, sub);
    };
    host.estimateClock = [this]() -> float {
        {
            // The lock covers the counter and is released before the estimate runs, so estimates
            // on several threads can overlap.
            const std::lock_guard<std::mutex> hold(lock);
            ++estimates;
        }
        return estimateClock ? estimateClock() : 0.0f;
    };
    return host;
}

}  // namespace stovix::test
