#include "core/report/BenchmarkTexts.h"

#include <array>

namespace stovix {
namespace {

// In the order of BenchSet.
constexpr std::array<BenchSetTexts, 6> kSetTexts = {{
    {"Integer benchmarks", "M instructions/s"},
    {"Floating-point benchmarks", "M instructions/s"},
    {"MMX/MMX+ benchmarks", "M instructions/s"},
    {"SSE/SSE2 benchmarks", "M instructions/s"},
    {"3DNow!/3DNow!+ benchmarks", "M instructions/s"},
    {"Memory benchmarks", "MB/s"},
}};

}  // namespace

const BenchSetTexts& TextsOf(BenchSet set)
{
    return kSetTexts[static_cast<std::size_t>(set)];
}

}  // namespace stovix
