/*
 * Holds the wording for benchmark figures in two constant tables and hands out rows by position. A
 * set is found by casting its enum value to an index, a kernel by the row number that IndexOf
 * gives it. Nothing ties a row to its key except its place, so a change to either order must be
 * repeated here. The returned references point into static storage and stay valid for the life of
 * the program.
 */
#include "core/report/BenchmarkTexts.h"

#include "core/benchmark/BenchKernels.h"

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

// Several groups share these captions: kAdd stands in int_add, fp_add, mmx_add, sse_add and
// 3dnow_add. A caption alone therefore doesn't identify a benchmark; the report label and the key
// do.
constexpr const char* kAdd = "Addition .............";
constexpr const char* kSub = "Subtraction .......";
constexpr const char* kMul = "Multiplication .....";
constexpr const char* kDiv = "Division .............";

// In the order of kBenchKernels; the report's spelling is the printed one.
constexpr std::array<BenchKernelTexts, kBenchKernelCount> kKernelTexts = {{
    {kAdd, "Integer Addition: ", "int_add"},
    {kSub, "Integer Subtraction: ", "int_sub"},
    {kMul, "Integer Multiplcation: ", "int_mul"},
    {kDiv, "Integer Division: ", "int_div"},
    {kAdd, "Floating-point Addition: ", "fp_add"},
    {kSub, "Floating-point Subtraction: ", "fp_sub"},
    {kMul, "Floating-point Multiplication: ", "fp_mul"},
    {kDiv, "Floating-point Division: ", "fp_div"},
    {kAdd, "MMX Addition: ", "mmx_add"},
    {kSub, "MMX Subtraction: ", "mmx_sub"},
    {kMul, "MMX Multiplication: ", "mmx_mul"},
    {kAdd, "SSE Addition: ", "sse_add"},
    {kSub, "SSE Subtraction: ", "sse_sub"},
    {kMul, "SSE Multiplication: ", "sse_mul"},
    {kDiv, "SSE Division: ", "sse_div"},
    {kAdd, "3DNow! Addition: ", "3dnow_add"},
    {kSub, "3DNow! Subtraction: ", "3dnow_sub"},
    {kMul, "3DNow! Multiplication: ", "3dnow_mul"},
    {kDiv, "3DNow! Division: ", "3dnow_div"},
    {"Read .................", "Memory Read: ", "mem_read"},
    {"Write .................", "Memory Write: ", "mem_write"},
    {"Copy .................", "Memory Copy: ", "mem_copy"},
    {"Move ................", "Memory Move: ", "mem_move"},
}};

}  // namespace

const BenchSetTexts& TextsOf(BenchSet set)
{
    // The index is not checked, so a new set needs its row in kSetTexts, whose size is written out
    // as 6.
    return kSetTexts[static_cast<std::size_t>(set)];
}

const BenchKernelTexts& TextsOf(const BenchKernel& kernel)
{
    // A kernel added without a row here still compiles, and the last entries then read as empty
    // strings.
    return kKernelTexts[IndexOf(kernel)];
}

}  // namespace stovix
