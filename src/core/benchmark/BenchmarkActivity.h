#pragma once

namespace stovix {

// Whether a benchmark is under way anywhere in the process. A diagnostic run must not start while
// it is: the benchmark holds the process at real-time priority and its figures would be worthless
// with module threads beside it. Read from any thread.
bool BenchmarkRunning();

// Marks a benchmark as under way. False, and nothing changes, when one already is.
bool BeginBenchmark();

// Marks the benchmark as over.
void EndBenchmark();

}  // namespace stovix
