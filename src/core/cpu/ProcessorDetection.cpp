#include "core/cpu/ProcessorDetection.h"

#include "platform/FaultGuard.h"

#include <bit>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace stovix {
namespace {

constexpr int kAlignmentCheckFlag = 18;
constexpr int kIdFlag = 21;
constexpr std::uint8_t kFlagsUnchangedByDivision = 2;  // only the always-one bit
constexpr std::uint32_t kTimeStampCounterBit = 1u << 4;

// A processor fault inside a clock estimate, raised after its turn was given back.
struct ClockEstimateFaulted {};

CpuidQuery GuardedCpuid(const DetectionHost& host)
{
    return [&host](std::uint32_t leaf, std::uint32_t subleaf) -> std::optional<CpuidRegs> {
        CpuidRegs regs;
        if (RunGuarded([&] { regs = host.cpuid(leaf, subleaf); }).faulted)
            return std::nullopt;
        return regs;
    };
}

}  // namespace

FlagsTestResult RunFlagsTest(const DetectionHost& host)
{
    FlagsTestResult result;
    if (!host.flagsBitToggles(kAlignmentCheckFlag)) {
        result.family = 3;
        return result;
    }
    result.family = 4;
    result.hasCpuid = host.flagsBitToggles(kIdFlag);
    if (!result.hasCpuid && host.lowFlagsAfterDivision() == kFlagsUnchangedByDivision)
        result.vendorHint = 2;
    return result;
}

std::unique_ptr<ProcessorEntry> ProbeProcessor(const DetectionHost& host)
{
    auto entry = std::make_unique<ProcessorEntry>();

    FlagsTestResult flags;
    if (RunGuarded([&] { flags = RunFlagsTest(host); }).faulted)
        return nullptr;
    entry->hasCpuid = flags.hasCpuid;
    entry->flagTestFamily = flags.family;
    entry->vendorHint = flags.vendorHint;
    entry->clock = 100.0f;

    if (!entry->hasCpuid)
        return entry;
    entry->cpuid = CpuidTable::Read(GuardedCpuid(host));
    if (!entry->cpuid)
        return nullptr;

    if (entry->cpuid->Leaf(1).edx & kTimeStampCounterBit) {
        if (!host.estimateClock) {
            entry->clock = 0.0f;
        } else {
            // The estimate has its own guard: a fault or an exception keeps the default clock.
            try {
                float clock = 0.0f;
                if (!RunGuarded([&] { clock = host.estimateClock(); }).faulted)
                    entry->clock = clock;
            } catch (...) {
            }
        }
    }
    return entry;
}

void DetectProcessors(ProcessorSet& set, const DetectionHost& host)
{
    ReleaseProcessors(set);
    set.valid = false;
    set.total = host.processorCount();
    set.available = 0;
    set.processMask = 0;

    std::uint32_t mask = 0;
    if (!host.processAffinityMask(mask))
        return;
    set.processMask = mask;
    set.available = static_cast<std::uint32_t>(std::popcount(mask));

    // The probes run side by side, one pinned thread per processor, so identification takes about
    // as long as one probe. Their clock estimates take turns: each raises the process to real time
    // and restores what it found, which two at once would undo for each other.
    std::mutex clockTurn;
    DetectionHost probeHost = host;
    if (host.estimateClock) {
        probeHost.estimateClock = [&host, &clockTurn] {
            const std::lock_guard<std::mutex> turn(clockTurn);
            float clock = 0.0f;
            // A fault is caught here, with the turn given back, and handed on as the probe's own
            // guard would have seen it: the processor keeps its default clock.
            if (RunGuarded([&] { clock = host.estimateClock(); }).faulted)
                throw ClockEstimateFaulted{};
            return clock;
        };
    }

    struct Probe {
        unsigned processor = 0;
        std::unique_ptr<ProcessorEntry> entry;
        bool ran = false;
    };
    std::vector<Probe> probes;
    for (unsigned p = 0; p < set.total && p < ProcessorSet::kMaxProcessors; ++p)
        if (mask & (1u << p))
            probes.push_back({p, nullptr, false});

    auto probe = [&probeHost](Probe& one) {
        one.ran = probeHost.runPinned(one.processor, [&] {
            try {
                one.entry = ProbeProcessor(probeHost);
            } catch (const std::bad_alloc&) {
                one.entry.reset();
            }
        });
    };
    std::vector<std::thread> waiters;
    for (std::size_t i = 1; i < probes.size(); ++i) {
        try {
            waiters.emplace_back(probe, std::ref(probes[i]));
        } catch (const std::system_error&) {
            probe(probes[i]);  // no thread to wait beside: probe this one now
        }
    }
    if (!probes.empty())
        probe(probes.front());
    for (std::thread& waiter : waiters)
        waiter.join();

    for (std::size_t slot = 0; slot < probes.size(); ++slot)
        if (probes[slot].ran)
            set.entries[slot] = std::move(probes[slot].entry);
    set.valid = true;
}

void ReleaseProcessors(ProcessorSet& set)
{
    for (auto& entry : set.entries)
        entry.reset();
}

}  // namespace stovix
