// One pass of each diagnostic module, timed through the module's own entry routine: the bar's
// second step sets Stop, so each iteration is one whole pass plus the module's start and end.

#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/QArray.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/Sorts.h"
#include "core/log/EventLog.h"
#include "platform/CRand.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace stovix;

// Lets a module end by itself: the first StepIt only counts, the second requests Stop on the
// RunState referred to, which must outlive this object.
class StopAtSecondStep : public ModuleProgress {
public:
    explicit StopAtSecondStep(RunState& state) : m_state(state) {}
    void StepIt(int) override
    {
        // Tested for equality, so Stop is requested once even if the module steps again before it
        // ends.
        if (++m_steps == 2)
            m_state.RequestStop();
    }
    void SetPos(int, int) override {}

private:
    RunState& m_state;
    int m_steps = 0;
};

// The slot number picks both the entry routine and the error flag read after it, so the two belong
// to the same module.
void OnePass(benchmark::State& bench, int slot)
{
    EventLog log;  // no file, no list: events are discarded
    for (auto _ : bench) {
        // Made anew for each iteration: a state kept from the last one would still have Stop
        // requested, and its step counter would already be past 2.
        RunState state;
        StopAtSecondStep progress(state);
        const ModuleContext context{state, progress, log};
        benchmark::DoNotOptimize(kModuleSlots[slot].entry(context));
        if (state.ModuleError[slot])
            bench.SkipWithError("the module reported an error");
    }
}

void ComplexMatrixPass(benchmark::State& bench)
{
    OnePass(bench, 0);
}
void CalculatingPiPass(benchmark::State& bench)
{
    OnePass(bench, 1);
}
void QuickSortPass(benchmark::State& bench)
{
    OnePass(bench, 2);
}
void PrimeTestPass(benchmark::State& bench)
{
    OnePass(bench, 3);
}
void MemoryPass(benchmark::State& bench)
{
    OnePass(bench, 7);
}
void MmxPass(benchmark::State& bench)
{
    OnePass(bench, 9);
}

// The fixed count replaces the library's own search for a number of iterations that fills its
// minimum time.
BENCHMARK(ComplexMatrixPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CalculatingPiPass)->Unit(benchmark::kMillisecond);
BENCHMARK(QuickSortPass)->Unit(benchmark::kMillisecond);
BENCHMARK(PrimeTestPass)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPass)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MmxPass)->Unit(benchmark::kMillisecond);

// The parts that dominate the longer passes.
void InsertionSortOf10000Shuffled(benchmark::State& bench)
{
    CheckedIntArray array(10000);
    for (std::int32_t i = 0; i < 10000; ++i)
        array[i] = i;
    ShuffleGenerator generator;
    for (auto _ : bench) {
        // The shuffle is part of the time measured. Without it, each iteration after the first
        // would sort an ordered array, with some 10,000 comparisons in place of the roughly 25
        // million (10000 * 9999 / 4) a random order takes.
        Permute(array, generator);
        InsertionSort(array);
        benchmark::DoNotOptimize(array[0]);
    }
}
BENCHMARK(InsertionSortOf10000Shuffled)->Unit(benchmark::kMillisecond);

void CQArrayQuickSortOf262144(benchmark::State& bench)
{
    std::vector<double> values(262144);
    for (auto _ : bench) {
        // The refill is needed so that no iteration starts from the array the last one left, and
        // the pause keeps it out of the time.
        bench.PauseTiming();
        for (double& value : values)
            value = Rand() * 123.12345678;
        bench.ResumeTiming();
        benchmark::DoNotOptimize(CQArray::QuickSort(values.data(), 262144, false));
    }
}
BENCHMARK(CQArrayQuickSortOf262144)->Unit(benchmark::kMillisecond);

void RandDraws(benchmark::State& bench)
{
    CRand random;
    for (auto _ : bench) {
        int sum = 0;
        for (int i = 0; i < 1000; ++i)
            sum += random.Next();
        benchmark::DoNotOptimize(sum);
    }
    // One iteration is 1000 draws; counting them as items makes the report show draws per second.
    bench.SetItemsProcessed(bench.iterations() * 1000);
}
BENCHMARK(RandDraws);

}  // namespace

BENCHMARK_MAIN();
