/*
 * Defines one callable function per benchmark, each a thin wrapper that finds its row in
 * kBenchKernels by its own name and runs it once on the calling thread. The table holds the
 * lengths and loops, so a change there reaches these functions without an edit here.
 */
#include "core/benchmark/BenchKernels.h"

namespace stovix {

namespace {

// Whether the table has a row of that name; compares no pointers, which the undefined-behaviour
// sanitizer's null checks would keep out of a constant expression.
constexpr bool HasBenchKernelRow(std::string_view name)
{
    for (const BenchKernel& kernel : kBenchKernels)
        if (name == kernel.name)
            return true;
    return false;
}

}  // namespace

// The name serves both as the function's and, made a string, as the key of the row. The
// static_assert stops the build when the table has no such row, which is why the pointer from
// FindBenchKernel is dereferenced without a check.
#define STOVIX_BENCH_KERNEL(name)                                          \
    std::int32_t name(int precision)                                       \
    {                                                                      \
        static_assert(HasBenchKernelRow(#name), "no row for " #name);      \
        return RunBenchKernel(*FindBenchKernel(#name), precision);         \
    }

// The order here has no effect, since rows are found by name.
STOVIX_BENCH_KERNEL(BenchIntAdd)
STOVIX_BENCH_KERNEL(BenchIntSub)
STOVIX_BENCH_KERNEL(BenchIntMul)
STOVIX_BENCH_KERNEL(BenchIntDiv)
STOVIX_BENCH_KERNEL(BenchFpAdd)
STOVIX_BENCH_KERNEL(BenchFpSub)
STOVIX_BENCH_KERNEL(BenchFpMul)
STOVIX_BENCH_KERNEL(BenchFpDiv)
STOVIX_BENCH_KERNEL(BenchMmxAdd)
STOVIX_BENCH_KERNEL(BenchMmxSub)
STOVIX_BENCH_KERNEL(BenchMmxMul)
STOVIX_BENCH_KERNEL(BenchSseAdd)
STOVIX_BENCH_KERNEL(BenchSseSub)
STOVIX_BENCH_KERNEL(BenchSseMul)
STOVIX_BENCH_KERNEL(BenchSseDiv)
STOVIX_BENCH_KERNEL(Bench3DNowAdd)
STOVIX_BENCH_KERNEL(Bench3DNowSub)
STOVIX_BENCH_KERNEL(Bench3DNowMul)
STOVIX_BENCH_KERNEL(Bench3DNowDiv)
STOVIX_BENCH_KERNEL(BenchMemRead)
STOVIX_BENCH_KERNEL(BenchMemWrite)
STOVIX_BENCH_KERNEL(BenchMemCopy)
STOVIX_BENCH_KERNEL(BenchMemMove)

#undef STOVIX_BENCH_KERNEL

}  // namespace stovix
