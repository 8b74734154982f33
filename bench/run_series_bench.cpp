// What the series of a run costs: a tick added to it (on the user-interface thread, every two
// seconds), the points it keeps after a month of ticks, and drawing the chart of such a run.
#include "core/diagnostic/RunSeries.h"
#include "core/report/RunChart.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long long kMonthOfTicks = 30LL * 86'400 / 2;

stovix::RunSeries MonthLongRun()
{
    stovix::RunSeries series;
    for (long long tick = 1; tick <= kMonthOfTicks; ++tick)
        series.Add(static_cast<double>(tick) * 2.0, tick % 977 == 0 ? 60.0 : 100.0,
                   3000.0 - static_cast<double>(tick % 50), 55.0 + static_cast<double>(tick % 20));
    return series;
}

void AddTick(benchmark::State& state)
{
    stovix::RunSeries series;
    long long tick = 0;
    for (auto _ : state) {
        ++tick;
        series.Add(static_cast<double>(tick) * 2.0, 100.0, 3000.0, 60.0);
    }
    state.counters["points"] = static_cast<double>(series.Points().size());
    state.counters["bytes"] = static_cast<double>(series.Points().capacity() * sizeof(stovix::SeriesPoint));
}
BENCHMARK(AddTick);

void MonthOfTicks(benchmark::State& state)
{
    std::size_t points = 0;
    for (auto _ : state) {
        const stovix::RunSeries series = MonthLongRun();
        points = series.Points().size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["ticks"] = static_cast<double>(kMonthOfTicks);
    state.counters["points"] = static_cast<double>(points);
    state.counters["bytes"] = static_cast<double>(points * sizeof(stovix::SeriesPoint));
}
BENCHMARK(MonthOfTicks)->Unit(benchmark::kMillisecond);

void DrawMonthChart(benchmark::State& state)
{
    const stovix::RunSeries series = MonthLongRun();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string svg = stovix::RunChart::Svg(series);
        size = svg.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["svg_bytes"] = static_cast<double>(size);
}
BENCHMARK(DrawMonthChart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
