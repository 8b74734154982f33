/*
 * Runs one benchmark loop and turns its time into a figure. RunBenchKernel plans the length from
 * the kernel's row and the precision, prepares a frame, times only the loop and hands the elapsed
 * time to KernelFigure. The loop takes its bound from the frame, while the figure is computed from
 * the plan, so the two must agree for the figure to be true.
 */
#include "core/benchmark/BenchKernel.h"

#include "core/benchmark/KernelRand.h"

#include <cmath>
#include <limits>

namespace stovix {

int PrecisionFactor(PrecisionScale scale, int precision)
{
    if (precision < 1 || precision > 3)
        precision = 1;
    switch (scale) {
    case PrecisionScale::None: return 1;
    case PrecisionScale::Linear: return precision;
    // Only 3 differs from the linear scale: 1, 2 and 4.
    case PrecisionScale::Doubling: return precision == 3 ? 4 : precision;
    }
    return 1;
}

std::int64_t KernelPasses(const BenchKernel& kernel, std::int32_t n)
{
    // A base of 5,000,000 with first pass 1 makes 4,999,999 passes. A bound at or below the first
    // pass makes none, not a negative number.
    const std::int64_t passes = static_cast<std::int64_t>(n) - kernel.firstPass;
    return passes > 0 ? passes * kernel.passWidth : 0;
}

KernelPlan PlanKernel(const BenchKernel& kernel, int precision)
{
    KernelPlan plan;
    plan.n = kernel.base * PrecisionFactor(kernel.scale, precision);
    plan.passes = KernelPasses(kernel, plan.n);
    plan.operations = static_cast<std::int64_t>(kernel.operationsPerN) * plan.n;
    return plan;
}

std::int32_t TruncateFigure(long double figure)
{
    constexpr long double kLimit = 2147483648.0L;  // 2^31
    // NaN comes first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(figure))
        return 0;
    if (figure >= kLimit)
        return std::numeric_limits<std::int32_t>::max();
    // Values between -2^31 - 1 and -2^31 still truncate to the smallest int32, so the limit lies
    // one lower than on the positive side.
    if (figure <= -kLimit - 1.0L)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(figure);
}

std::int32_t KernelFigure(const BenchKernel& kernel, const KernelPlan& plan, long double elapsedMicroseconds)
{
    // Written as a negation so that NaN gives 0 as well, and nothing is divided by zero.
    if (!(elapsedMicroseconds > 0.0L))
        return 0;
    const long double milliseconds = elapsedMicroseconds / 1000.0L;
    if (kernel.figure == FigureKind::Memory)
        return TruncateFigure(800000.0L / milliseconds);
    // 50,000,000 operations in 25,000 microseconds are 25 ms: 2,000,000 per millisecond, so the
    // figure is 2000 per microsecond.
    return TruncateFigure(static_cast<long double>(plan.operations) / milliseconds / 1000.0L);
}

std::int32_t RunBenchKernel(const BenchKernel& kernel, int precision, const KernelEnvironment& environment)
{
    const KernelPlan plan = PlanKernel(kernel, precision);
    const std::unique_ptr<KernelClock> clock = environment.makeClock();
    const KernelProbe* probe = environment.probe;

    // At the start of a page: where in a page the loop's counters fall changes how fast some
    // processors forward a store to the next load (by half on one), and the stack's place in its
    // page differs from run to run.
    alignas(4096) KernelFrame frame;
    // Set before the preparation and the probe; a probe that changes it changes the loop, but not
    // the operations the figure counts.
    frame.n = plan.n;
    kernel.prepare(frame, environment.random ? environment.random : KernelRand);
    if (probe && probe->prepared)
        probe->prepared(frame);

    clock->Start();
    kernel.loop(frame);
    clock->Stop();

    // Called after the clock has stopped, so its cost is not in the figure.
    if (probe && probe->finished)
        probe->finished(frame);
    return KernelFigure(kernel, plan, clock->ElapsedMicroseconds());
}

}  // namespace stovix
