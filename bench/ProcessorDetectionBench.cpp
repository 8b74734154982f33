// Cost of processor detection on this machine: every available processor probed on its own pinned
// thread (flags test, CPUID table), and the start-up record built from it. The clock estimate is
// left out (a stand-in that returns at once); it adds its own few milliseconds per processor.

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/CacheDecoding.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorDetection.h"
#include "platform/Cpuid.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stovix;

float NoEstimate()
{
    return 0.0f;
}

void DetectAllProcessors(benchmark::State& state)
{
    const DetectionHost host = LiveDetectionHost(NoEstimate);
    ProcessorSet set;
    for (auto _ : state) {
        DetectProcessors(set, host);
        benchmark::DoNotOptimize(set.entries[0].get());
        ReleaseProcessors(set);
    }
    DetectProcessors(set, host);
    state.counters["processors"] = set.available;
}
BENCHMARK(DetectAllProcessors)->Unit(benchmark::kMicrosecond);

void ReadTableOnThisThread(benchmark::State& state)
{
    const CpuidQuery query = [](std::uint32_t leaf, std::uint32_t sub) -> std::optional<CpuidRegs> {
        return ExecuteCpuid(leaf, sub);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(CpuidTable::Read(query));
}
BENCHMARK(ReadTableOnThisThread)->Unit(benchmark::kMicrosecond);

void FeaturesAndCaches(benchmark::State& state)
{
    ProcessorSet set;
    DetectProcessors(set, LiveDetectionHost(NoEstimate));
    for (auto _ : state) {
        std::uint32_t bits = 0;
        CacheInfo info;
        GetFeatures(set, 0, bits);
        GetCacheInfo(set, 0, info);
        benchmark::DoNotOptimize(bits);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(FeaturesAndCaches)->Unit(benchmark::kMicrosecond);

void FillTheStartUpRecord(benchmark::State& state)
{
    const DetectionHost host = LiveDetectionHost(NoEstimate);
    for (auto _ : state) {
        ProcessorInfo info;
        FillProcessorInfo(info, host, LiveExecutionProbes(), nullptr);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(FillTheStartUpRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
