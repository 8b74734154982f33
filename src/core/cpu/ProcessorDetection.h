#pragma once

#include "core/cpu/DetectionHost.h"
#include "core/cpu/ProcessorSet.h"

#include <cstdint>
#include <memory>

namespace stovix {

// What the flags test tells about a processor.
struct FlagsTestResult {
    bool hasCpuid = false;
    std::uint32_t family = 3;
    std::int32_t vendorHint = -1;
};

// Alignment-check flag (bit 18) fixed: an 80386 (family 3). Otherwise family 4, and CPUID when
// the ID flag (bit 21) toggles. A family-4 processor without CPUID whose flags survive the 8-bit
// division unchanged is a Cyrix (vendor hint 2). Runs unguarded on the calling thread.
FlagsTestResult RunFlagsTest(const DetectionHost& host);

// The probe of the processor the calling thread runs on: the flags test, the CPUID table, and the
// clock estimate when the time-stamp counter is there. Every processor operation runs under a
// fault guard; a fault (or a failed allocation) outside the clock estimate gives no entry, one
// inside it leaves the clock at 100 MHz.
std::unique_ptr<ProcessorEntry> ProbeProcessor(const DetectionHost& host);

// Fills `set` afresh: counts the processors, then probes each processor of the process mask
// (first 32) on a thread pinned to it, all at once, into consecutive slots; the calling thread
// probes the processor it runs on. The clock estimates overlap as well. The set stays invalid when
// the mask cannot be read. Blocks until every probe has finished.
void DetectProcessors(ProcessorSet& set, const DetectionHost& host);

// Frees every probed slot.
void ReleaseProcessors(ProcessorSet& set);

}  // namespace stovix
