/*
 * Fills a processor set by probing each processor selected by the affinity mask on its own pinned
 * thread. DetectProcessors clears the set, reads the mask, lets the host run ProbeProcessor for
 * each chosen processor, and moves the finished entries into the set. A probe runs the flags test
 * first, and its result decides whether CPUID and the clock estimate are tried. The host is shared
 * by the probes, so its functions must bear being called from several threads at once.
 */
#include "core/cpu/ProcessorDetection.h"

#include "platform/FaultGuard.h"

#include <bit>
#include <memory>
#include <new>
#include <vector>

namespace stovix {
namespace {

constexpr int kAlignmentCheckFlag = 18;
constexpr int kIdFlag = 21;
constexpr std::uint8_t kFlagsUnchangedByDivision = 2;  // only the always-one bit
constexpr std::uint32_t kTimeStampCounterBit = 1u << 4;

// The returned query holds a reference to `host` and must not outlive it. A faulting leaf becomes
// an empty result instead of ending the probe here.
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
    // The division test is reached only without CPUID; otherwise the vendor hint stays -1 and the
    // vendor is taken from the CPUID table.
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
            // Zero marks a clock that cannot be measured, and GetClockSpeed reports it as a
            // failure. It differs from the default of 100, which counts as a valid speed.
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
    // Cleared before anything that can return early, so queries on a half-filled set find nothing.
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
    // as long as one probe. Their clock estimates overlap too: they share one raise of the process
    // class (EstimateClockSpeed).
    std::vector<unsigned> processors;
    // The limit of 32 also keeps the shift below the width of the mask; a shift by 32 would be
    // undefined.
    for (unsigned p = 0; p < set.total && p < ProcessorSet::kMaxProcessors; ++p)
        if (mask & (1u << p))
            processors.push_back(p);

    // Sized in full beforehand, so each probe writes only its own element and the threads need no
    // lock.
    std::vector<std::unique_ptr<ProcessorEntry>> entries(processors.size());
    const std::vector<bool> ran = host.runPinnedEach(processors, [&host, &entries](std::size_t slot) {
        try {
            entries[slot] = ProbeProcessor(host);
        } catch (const std::bad_alloc&) {
            entries[slot].reset();
        }
    });
    // Slots are consecutive and do not carry processor numbers: with mask 0b1101 and four
    // processors, slots 0, 1 and 2 hold processors 0, 2 and 3. A probe that did not run leaves its
    // slot empty without shifting the later ones.
    for (std::size_t slot = 0; slot < entries.size() && slot < ran.size(); ++slot)
        if (ran[slot])
            set.entries[slot] = std::move(entries[slot]);
    set.valid = true;
}

void ReleaseProcessors(ProcessorSet& set)
{
    for (auto& entry : set.entries)
        entry.reset();
}

}  // namespace stovix
