/*
 * Fills one processor record from a single detection run. The set of detected processors is built
 * first, the queries then read it for one processor, and it is released last. The feature word
 * fetched on the way decides whether the serial number and the caches are queried at all. Host,
 * probes and system texts are passed in, so only BuildProcessorInfo is bound to the live machine
 * and the process-wide record.
 */
#include "core/cpu/BuildProcessorInfo.h"

#include "core/cpu/CacheDetails.h"
#include "core/cpu/CacheTexts.h"
#include "core/cpu/ClockSpeed.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/InstructionSets.h"
#include "core/cpu/InvariantTsc.h"
#include "core/cpu/ProcessorCode.h"
#include "core/cpu/ProcessorDetection.h"
#include "core/cpu/ProcessorName.h"
#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/ProcessorSerial.h"
#include "core/cpu/SysInfo.h"
#include "core/log/EventLog.h"
#include "core/strings/StringTable.h"

namespace stovix {
namespace {

// The queries describe this one processor; only the two processor counts cover the whole set.
constexpr unsigned kFirst = 0;

void FillIdentity(ProcessorInfo& info, const ProcessorSet& set, const ExecutionProbes& probes)
{
    std::uint32_t total = 0;
    std::uint32_t available = 0;
    if (GetProcessorCounts(set, total, available)) {
        info.totalProcessors = static_cast<int>(total);
        info.availableProcessors = static_cast<int>(available);
    }
    GetSignature(set, kFirst, info.family, info.model, info.stepping, info.type);
    GetVendor(set, kFirst, info.vendor);
    GetProcessorName(set, kFirst, info.processorName, probes);
    GetProcessorCode(set, kFirst, info.processorCode, probes);
    GetClockSpeed(set, kFirst, info.clock);
    // Without an entry or a CPUID table, invariantTsc keeps its earlier value.
    if (const ProcessorEntry* entry = set.Entry(kFirst); entry && entry->cpuid)
        info.invariantTsc = HasInvariantTsc(*entry->cpuid);
}

}  // namespace

void FillProcessorInfo(ProcessorInfo& info, const DetectionHost& host, const ExecutionProbes& probes,
                       const SystemTextsSource& systemTexts)
{
    LogComment(ids::kDetectingProcessors);
    ProcessorSet set;
    DetectProcessors(set, host);
    FillIdentity(info, set, probes);

    // Starts with no bits set, which reads as a processor without a serial number, MMX, usable
    // SSE, 3DNow or cache information.
    std::uint32_t features = 0;
    GetFeatures(set, kFirst, features, probes);
    info.features = features;
    if (const ProcessorEntry* entry = set.Entry(kFirst); entry && entry->cpuid) {
        info.signature = entry->cpuid->Leaf(1).eax;
        info.instructionSets = ReportedInstructionSets(*entry->cpuid);
    }
    if (feature::Has(features, feature::kSerialNumber)) {
        std::string serial;
        // A serial number that is announced but can't be read gives an empty text, which stays
        // distinct from the "not available" text below.
        info.serialNumber = GetProcessorSerial(set, kFirst, serial, probes) ? serial : std::string();
    } else {
        info.serialNumber = LoadString(ids::kNotAvailable);
    }
    info.hasMMX = feature::Has(features, feature::kMmx);
    info.sseUsable = feature::Has(features, feature::kSseEnabled);
    info.has3DNow = feature::Has(features, feature::kAthlonCode);

    LogComment(ids::kReadingCacheInfo);
    if (feature::Has(features, feature::kCacheInfo)) {
        CacheInfo caches;
        GetCacheDetails(set, kFirst, caches, probes);  // a failure leaves the record all zero
        info.cacheTexts = FormatCacheTexts(caches);
        info.caches = caches;
    }

    // Calling an empty std::function would throw, so the source is tested first.
    if (systemTexts)
        systemTexts(info.operatingSystem, info.totalMemory);
    // Comes last because the queries above read the set.
    ReleaseProcessors(set);
}

ProcessorInfoSources MachineInfoSources()
{
    // Nothing is measured or read here: the lambdas are only stored, and systemTexts runs when
    // FillProcessorInfo calls it.
    ProcessorInfoSources sources;
    sources.estimateClock = [] { return EstimateClockSpeed(); };
    sources.systemTexts = [](std::string& os, std::string& memory) {
        const SysInfo info;
        os = info.OperatingSystem();
        memory = info.TotalMemory();
    };
    return sources;
}

void BuildProcessorInfo(const ProcessorInfoSources& sources)
{
    FillProcessorInfo(TheProcessorInfo(), LiveDetectionHost(sources.estimateClock), LiveExecutionProbes(),
                      sources.systemTexts);
}

}  // namespace stovix
