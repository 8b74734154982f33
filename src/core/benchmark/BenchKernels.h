/*
 * The table that drives the benchmarks: each row joins a kernel's identity, its length and its
 * preparation and loop functions, and the runner and the named wrappers read it instead of holding
 * such facts themselves. PlanKernel turns a row into work: BenchMmxAdd has base 20,000,000 and
 * doubling scale, so precision 3 gives factor 4, a bound of 80,000,000, 79,999,999 passes and
 * 320,000,000 operations. The memory rows have 0 operations because their figure comes from the
 * time alone. Row order is run order, as KernelsToRun walks the table from front to back.
 */
#pragma once

#include "core/benchmark/BenchKernel.h"
#include "core/strings/StringIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace stovix {

// Must equal the number of rows below. With more rows than this the array does not compile, but
// with fewer it does: the rest are default rows with an empty name, the Integer set and null
// function pointers, and a run of the integer set would call through them. A new kernel therefore
// changes the count and the table together.
inline constexpr int kBenchKernelCount = 23;

// The 23 benchmarks in the order a run takes them: set by set, and within a set as the tab lists
// them. Columns: name, set, log string, field, precision scale, base N, first pass, pass width,
// operations per N, figure, preparation, timed loop.
inline constexpr std::array<BenchKernel, kBenchKernelCount> kBenchKernels = {{
    {"BenchIntAdd", BenchSet::Integer, ids::kBenchIntAdd, 1026, PrecisionScale::Linear, 50'000'000, 0, 1, 1,
     FigureKind::Operations, PrepareIntAdd, LoopIntAdd},
    {"BenchIntSub", BenchSet::Integer, ids::kBenchIntSub, 1027, PrecisionScale::Linear, 50'000'000, 0, 1, 1,
     FigureKind::Operations, PrepareIntSub, LoopIntSub},
    {"BenchIntMul", BenchSet::Integer, ids::kBenchIntMul, 1028, PrecisionScale::Linear, 50'000'000, 0, 1, 1,
     FigureKind::Operations, PrepareIntMul, LoopIntMul},
    {"BenchIntDiv", BenchSet::Integer, ids::kBenchIntDiv, 1029, PrecisionScale::Linear, 5'000'000, 1, 1, 1,
     FigureKind::Operations, PrepareIntDiv, LoopIntDiv},

    {"BenchFpAdd", BenchSet::FloatingPoint, ids::kBenchFpAdd, 1030, PrecisionScale::Linear, 50'000'000, 1, 1, 1,
     FigureKind::Operations, PrepareFpAdd, LoopFpAdd},
    {"BenchFpSub", BenchSet::FloatingPoint, ids::kBenchFpSub, 1031, PrecisionScale::Linear, 5'000'000, 1, 1, 1,
     FigureKind::Operations, PrepareFpSub, LoopFpSub},
    {"BenchFpMul", BenchSet::FloatingPoint, ids::kBenchFpMul, 1032, PrecisionScale::Linear, 5'000'000, 1, 1, 1,
     FigureKind::Operations, PrepareFpMul, LoopFpMul},
    {"BenchFpDiv", BenchSet::FloatingPoint, ids::kBenchFpDiv, 1033, PrecisionScale::Linear, 5'000'000, 1, 1, 1,
     FigureKind::Operations, PrepareFpDiv, LoopFpDiv},

    {"BenchMmxAdd", BenchSet::Mmx, ids::kBenchMmxAdd, 1038, PrecisionScale::Doubling, 20'000'000, 1, 1, 4,
     FigureKind::Operations, PrepareMmx, LoopMmxAdd},
    {"BenchMmxSub", BenchSet::Mmx, ids::kBenchMmxSub, 1039, PrecisionScale::Doubling, 20'000'000, 1, 1, 4,
     FigureKind::Operations, PrepareMmx, LoopMmxSub},
    {"BenchMmxMul", BenchSet::Mmx, ids::kBenchMmxMul, 1041, PrecisionScale::Doubling, 20'000'000, 1, 1, 4,
     FigureKind::Operations, PrepareMmx, LoopMmxMul},

    {"BenchSseAdd", BenchSet::Sse, ids::kBenchSseAdd, 1046, PrecisionScale::Doubling, 1'000'000, 0, 1, 4,
     FigureKind::Operations, PrepareSse, LoopSseAdd},
    {"BenchSseSub", BenchSet::Sse, ids::kBenchSseSub, 1047, PrecisionScale::Doubling, 1'000'000, 0, 1, 4,
     FigureKind::Operations, PrepareSse, LoopSseSub},
    {"BenchSseMul", BenchSet::Sse, ids::kBenchSseMul, 1048, PrecisionScale::Doubling, 1'000'000, 0, 1, 4,
     FigureKind::Operations, PrepareSse, LoopSseMul},
    {"BenchSseDiv", BenchSet::Sse, ids::kBenchSseDiv, 1049, PrecisionScale::Doubling, 1'000'000, 0, 1, 4,
     FigureKind::Operations, PrepareSse, LoopSseDiv},

    // 20,000,000 bound, 19,999,999 passes, C = 40,000,000 whatever the work per pass.
    {"Bench3DNowAdd", BenchSet::ThreeDNow, ids::kBench3DNowAdd, 1042, PrecisionScale::None, 20'000'000, 1, 1, 2,
     FigureKind::Operations, Prepare3DNow, Loop3DNowAdd},
    {"Bench3DNowSub", BenchSet::ThreeDNow, ids::kBench3DNowSub, 1043, PrecisionScale::None, 20'000'000, 1, 1, 2,
     FigureKind::Operations, Prepare3DNow, Loop3DNowSub},
    {"Bench3DNowMul", BenchSet::ThreeDNow, ids::kBench3DNowMul, 1044, PrecisionScale::None, 20'000'000, 1, 1, 2,
     FigureKind::Operations, Prepare3DNow, Loop3DNowMul},
    {"Bench3DNowDiv", BenchSet::ThreeDNow, ids::kBench3DNowDiv, 1045, PrecisionScale::None, 20'000'000, 1, 1, 2,
     FigureKind::Operations, Prepare3DNow, Loop3DNowDiv},

    // 10,000 sweeps of 5 x 1024 element accesses.
    {"BenchMemRead", BenchSet::Memory, ids::kBenchMemRead, 1050, PrecisionScale::None, 10'000, 0, KernelFrame::kCells,
     0, FigureKind::Memory, PrepareMemRead, LoopMemRead},
    {"BenchMemWrite", BenchSet::Memory, ids::kBenchMemWrite, 1051, PrecisionScale::None, 10'000, 0, KernelFrame::kCells,
     0, FigureKind::Memory, PrepareMemWrite, LoopMemWrite},
    {"BenchMemCopy", BenchSet::Memory, ids::kBenchMemCopy, 1052, PrecisionScale::None, 10'000, 0, KernelFrame::kCells,
     0, FigureKind::Memory, PrepareMemCopy, LoopMemCopy},
    {"BenchMemMove", BenchSet::Memory, ids::kBenchMemMove, 1053, PrecisionScale::None, 10'000, 0, KernelFrame::kCells,
     0, FigureKind::Memory, PrepareMemMove, LoopMemMove},
}};

// The row of the kernel with this name; nullptr when there is none.
constexpr const BenchKernel* FindBenchKernel(std::string_view name)
{
    // Compares the characters of the names, not their addresses, and the first match wins, so
    // names must be unique. The pointer leads into the table itself and stays valid for the whole
    // program.
    for (const BenchKernel& kernel : kBenchKernels)
        if (name == kernel.name)
            return &kernel;
    return nullptr;
}

// The place of `kernel`, a row of kBenchKernels, in the table.
inline std::size_t IndexOf(const BenchKernel& kernel)
{
    // A distance between addresses, so the argument must be a reference to the row in the table; a
    // copy of the row has no meaningful distance. BenchIntAdd gives 0 and BenchFpAdd, after the
    // four integer rows, gives 4.
    return static_cast<std::size_t>(&kernel - kBenchKernels.data());
}

}  // namespace stovix
