// How long one effective-clock measurement and one temperature reading take (each tick of a
// diagnostic run does both on the sampler's helper thread; the aim is well under 20 ms together).
// The chain source is also benchmarked on its own, whatever source this machine offers.

#include "core/thermal/CpuTemperature.h"
#include "core/thermal/EffectiveClockMeter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stovix;

// Measures with `meter` in the timed loop; the label names its source, the counter the last figure.
void Measure(benchmark::State& state, const EffectiveClockMeter& meter)
{
    double mhz = 0.0;
    for (auto _ : state) {
        const EffectiveClock clock = meter.Measure();
        benchmark::DoNotOptimize(clock);
        mhz = clock.mhz;
    }
    state.SetLabel(ClockSourceText(meter.Source()));
    state.counters["MHz"] = mhz;
}

void BM_EffectiveClockMeasure(benchmark::State& state)
{
    Measure(state, EffectiveClockMeter());
}
BENCHMARK(BM_EffectiveClockMeasure)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EffectiveClockMeasureChainOnly(benchmark::State& state)
{
    EffectiveClockProbes probes = SystemEffectiveClockProbes();
    probes.countChainCycles = nullptr;
    probes.sysRoot = "/nonexistent";
    Measure(state, EffectiveClockMeter(probes));
}
BENCHMARK(BM_EffectiveClockMeasureChainOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCpuTemperature(benchmark::State& state)
{
    bool found = false;
    for (auto _ : state) {
        const std::optional<CpuTemperature> temperature = ReadCpuTemperature();
        benchmark::DoNotOptimize(temperature);
        found = temperature.has_value();
    }
    state.SetLabel(found ? "sensor found" : "no processor sensor");
}
BENCHMARK(BM_ReadCpuTemperature)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeterConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        const EffectiveClockMeter meter;
        benchmark::DoNotOptimize(meter.Source());
    }
}
BENCHMARK(BM_MeterConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
