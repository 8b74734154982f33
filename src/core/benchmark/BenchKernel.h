#pragma once

#include "core/benchmark/KernelClock.h"
#include "core/benchmark/KernelFrame.h"
#include "core/benchmark/KernelLoops.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace stovix {

// The benchmark sets of the Benchmark tab, in the order a run takes them.
enum class BenchSet { Integer, FloatingPoint, Mmx, Sse, ThreeDNow, Memory };

// How the Precision setting (1 to 3) lengthens a kernel's loop.
enum class PrecisionScale {
    None,      // 3DNow! and memory: always the same length
    Linear,    // integer and floating point: 1, 2, 3
    Doubling,  // MMX and SSE: 1, 2, 4
};

// What the figure counts.
enum class FigureKind {
    Operations,  // C operations per microsecond: millions of instructions per second
    Memory,      // 800000 / elapsed milliseconds, shown as megabytes per second
};

// One benchmark: where its figure goes, how long its loop runs and which loop it is. Every kernel
// call has the same shape (RunBenchKernel); the differences live here.
struct BenchKernel {
    const char* name = "";
    BenchSet set = BenchSet::Integer;
    int stringId = 0;   // logged as the kernel starts
    int controlId = 0;  // the field its figure goes to
    PrecisionScale scale = PrecisionScale::None;
    std::int32_t base = 0;            // the repeat bound N at factor 1 (sweeps for memory)
    std::int32_t firstPass = 0;       // the loop starts at this pass number, so it makes N - firstPass
    std::int32_t passWidth = 1;       // innermost passes per pass (element accesses per sweep)
    std::int32_t operationsPerN = 0;  // C = operationsPerN x N
    FigureKind figure = FigureKind::Operations;
    void (*prepare)(KernelFrame&, RandomSource) = nullptr;
    void (*loop)(KernelFrame&) = nullptr;
};

// The multiplier Precision applies to a kernel's repeat bound. A value outside 1 to 3 counts as 1.
int PrecisionFactor(PrecisionScale scale, int precision);

// How much work one kernel call does.
struct KernelPlan {
    std::int32_t n = 0;           // repeat bound N
    std::int64_t passes = 0;      // passes of the innermost loop
    std::int64_t operations = 0;  // C; 0 for the memory kernels
};

KernelPlan PlanKernel(const BenchKernel& kernel, int precision);

// Innermost passes the kernel's loop makes for a repeat bound n.
std::int64_t KernelPasses(const BenchKernel& kernel, std::int32_t n);

// The figure for an elapsed time in microseconds, truncated toward zero to 32 bits: C / t
// operations per microsecond, or 800000 / (t / 1000) for memory. An elapsed time of zero or less
// gives 0.
std::int32_t KernelFigure(const BenchKernel& kernel, const KernelPlan& plan, long double elapsedMicroseconds);

// Truncation toward zero; a figure too large for 32 bits gives the largest, not a wrapped value.
std::int32_t TruncateFigure(long double figure);

// What a test may watch or change in a kernel call, outside the timed part.
struct KernelProbe {
    // After the preparation, just before the clock starts: may change the bound or operands.
    std::function<void(KernelFrame&)> prepared;
    // After the clock stops: sees what the loop left.
    std::function<void(const KernelFrame&)> finished;
};

// What a kernel call takes from outside. The defaults are the system's.
struct KernelEnvironment {
    std::function<std::unique_ptr<KernelClock>()> makeClock = MakeKernelClock;
    RandomSource random = nullptr;  // none: KernelRand
    const KernelProbe* probe = nullptr;
};

// One kernel call: plan, make the stopwatch, prepare, start, loop, stop, figure. Runs on the
// calling thread; an MMX, SSE or 3DNow! kernel only on a processor that has the instructions.
std::int32_t RunBenchKernel(const BenchKernel& kernel, int precision, const KernelEnvironment& environment = {});

}  // namespace stovix
