/*
 * Keeps one process-wide flag; a successful BeginBenchmark must be paired with EndBenchmark, or
 * later ones are refused.
 */
#include "core/benchmark/BenchmarkActivity.h"

#include <atomic>

namespace stovix {
namespace {

std::atomic<bool> g_benchmarkRunning{false};

}  // namespace

bool BenchmarkRunning()
{
    return g_benchmarkRunning.load();
}

bool BeginBenchmark()
{
    bool expected = false;
    // Test and set are one atomic step, so of two threads starting together only one gets true.
    return g_benchmarkRunning.compare_exchange_strong(expected, true);
}

void EndBenchmark()
{
    g_benchmarkRunning.store(false);
}

}  // namespace stovix
