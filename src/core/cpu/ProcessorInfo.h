#pragma once

#include "core/cpu/CacheInfo.h"
#include "core/cpu/CacheTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stovix {

// The summary of the first available processor and of the system, built once at start-up and
// read-only afterwards. A field whose query failed keeps its initial value (0, false, empty).
struct ProcessorInfo {
    int totalProcessors = 0;
    int availableProcessors = 0;
    int family = 0;
    int model = 0;
    int stepping = 0;
    int type = 0;
    int vendor = 0;  // VendorCode
    std::string processorName;
    int processorCode = 0;  // ProcessorCode
    float clock = 0.0f;     // MHz
    std::string serialNumber;
    bool hasMMX = false;
    bool sseUsable = false;
    bool has3DNow = false;
    bool invariantTsc = false;                 // the time-stamp counter ticks at one rate whatever the core does
    CacheTexts cacheTexts{};                   // in the order of cache_text
    std::uint32_t signature = 0;               // CPUID leaf 1 EAX, whole (the extended family and model too)
    std::uint32_t features = 0;                // the feature bits (FeatureBits.h)
    CacheInfo caches{};                        // what the cache texts show, as numbers
    std::vector<std::string> instructionSets;  // the names of InstructionSetRows the processor reports
    std::string operatingSystem;
    std::string totalMemory;
};

// The process's record: written by start-up only, before any worker thread exists.
ProcessorInfo& TheProcessorInfo();

}  // namespace stovix
