#pragma once

#include <cstdint>

namespace stovix {

// Everything a kernel's timed loop works on. The loops keep every counter, accumulator, operand
// and result here and read and write them in memory on every pass; a kernel call has one frame
// on its own stack, at the start of a page. Each kernel uses only its own part.
struct alignas(16) KernelFrame {
    static constexpr int kRows = 1024;
    static constexpr int kColumns = 5;
    static constexpr int kCells = kRows * kColumns;

    // The repeat bound N (the number of sweeps for the memory kernels) and the loop counter.
    std::int32_t n = 0;
    std::int32_t counter = 0;

    // Integer kernels.
    std::int32_t acc = 0;

    // Floating-point kernels: the counter i, the accumulator x and the constant of the body.
    double fi = 0.0;
    double fx = 0.0;
    double fk = 0.0;
    double fone = 1.0;

    // MMX and 3DNow! kernels: the operands A and B and the stored result (the quotient for the
    // 3DNow! division, whose reciprocal is written back into B).
    std::uint64_t mmA = 0;
    std::uint64_t mmB = 0;
    std::uint64_t mmR = 0;

    // SSE kernels: four single-precision lanes each, aligned for aligned loads and stores.
    alignas(16) float psA[4] = {};
    alignas(16) float psB[4] = {};
    alignas(16) float psR[4] = {};

    // Memory kernels: signed 16-bit sweep and index counters, the byte read, and two tables of
    // 1024 rows by 5 columns, element (row r, column c) at byte r * 5 + c.
    std::int16_t sweep = 0;
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::uint8_t readByte = 0;
    std::uint8_t x[kCells] = {};
    std::uint8_t y[kCells] = {};
};

}  // namespace stovix
