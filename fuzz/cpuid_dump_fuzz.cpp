// libFuzzer target for the loader of 'cpuid -r' dumps and the decoding behind `cpuid --dump`.
//
// Any bytes are a dump file. A dump that loads is decoded as the command line decodes it:
// processor record, detection and feature word. Work must be bounded by the input (the run's
// -timeout catches a dump that makes it depend on a register value), and detection must read the
// same table as the recording's own.

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/CpuidDump.h"
#include "core/cpu/DumpReplay.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorDetection.h"
#include "core/cpu/ProcessorInfo.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace stovix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<CpuidDump> dump = CpuidDump::Parse(text);
    if (!dump)
        return 0;
    const std::optional<CpuidTable> table = dump->Table();

    const DetectionHost host = ReplayDetectionHost(*dump);
    const ExecutionProbes probes = ReplayExecutionProbes(*dump);
    ProcessorInfo info;
    FillProcessorInfo(info, host, probes, {});

    ProcessorSet set;
    DetectProcessors(set, host);
    const ProcessorEntry* entry = set.entries[0].get();
    if (table.has_value() != (entry != nullptr && entry->cpuid.has_value()))
        std::abort();  // detection refused what the recording offers, or the other way round
    if (table &&
        (table->VendorBytes() != entry->cpuid->VendorBytes() || table->LeafCount() != entry->cpuid->LeafCount()))
        std::abort();
    std::uint32_t bits = 0;
    GetFeatures(set, 0, bits, probes);
    ReleaseProcessors(set);
    return 0;
}
