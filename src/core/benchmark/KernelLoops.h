#pragma once

#include "core/benchmark/KernelFrame.h"

#include <cstdint>

namespace stovix {

// Where the MMX, SSE and 3DNow! kernels take their random operands from.
using RandomSource = int (*)();

// The untimed preparation of each kernel: start values, operands, buffers. The frame's repeat
// bound n is already set.
void PrepareIntAdd(KernelFrame& frame, RandomSource random);
void PrepareIntSub(KernelFrame& frame, RandomSource random);
void PrepareIntMul(KernelFrame& frame, RandomSource random);
void PrepareIntDiv(KernelFrame& frame, RandomSource random);
void PrepareFpAdd(KernelFrame& frame, RandomSource random);
void PrepareFpSub(KernelFrame& frame, RandomSource random);
void PrepareFpMul(KernelFrame& frame, RandomSource random);
void PrepareFpDiv(KernelFrame& frame, RandomSource random);
void PrepareMmx(KernelFrame& frame, RandomSource random);
void PrepareSse(KernelFrame& frame, RandomSource random);
void Prepare3DNow(KernelFrame& frame, RandomSource random);
void PrepareMemRead(KernelFrame& frame, RandomSource random);
void PrepareMemWrite(KernelFrame& frame, RandomSource random);
void PrepareMemCopy(KernelFrame& frame, RandomSource random);
void PrepareMemMove(KernelFrame& frame, RandomSource random);

// The timed loops, in assembly: every pass reads and writes its counter, accumulator or result
// and operands in the frame, with exactly the instructions the kernel measures, whatever the
// optimisation level. The MMX, SSE and 3DNow! loops clear the MMX state when they end.
void LoopIntAdd(KernelFrame& frame);  // for i = 0 to n-1 (unsigned): acc += i
void LoopIntSub(KernelFrame& frame);  // for i = n down to 1: acc -= i
void LoopIntMul(KernelFrame& frame);  // for i = 0 to n-1: acc *= i
void LoopIntDiv(KernelFrame& frame);  // for i = 1 to n-1: acc /= i
void LoopFpAdd(KernelFrame& frame);   // i = 1.0; while n > i: x = (i + k) + x; i += 1.0
void LoopFpSub(KernelFrame& frame);   // ... x = (x - i) - k
void LoopFpMul(KernelFrame& frame);   // ... x = x * i
void LoopFpDiv(KernelFrame& frame);   // ... x = x / k
void LoopMmxAdd(KernelFrame& frame);  // for counter = 1 while below n: 4 x (R = PADDD A, B)
void LoopMmxSub(KernelFrame& frame);  // ... 4 x (R = PSUBD B, A), that is B - A
void LoopMmxMul(KernelFrame& frame);  // ... 4 x (R = PMADDWD A, B)
void LoopSseAdd(KernelFrame& frame);  // for counter = 0 while below n: 4 x (R = ADDPS A, B)
void LoopSseSub(KernelFrame& frame);  // ... A - B
void LoopSseMul(KernelFrame& frame);
void LoopSseDiv(KernelFrame& frame);    // ... A / B
void Loop3DNowAdd(KernelFrame& frame);  // for counter = 1 while below n: R = PFADD A, B
void Loop3DNowSub(KernelFrame& frame);  // ... A - B
void Loop3DNowMul(KernelFrame& frame);
// ... r = PFRCP B; B = PFRCPIT1 B, r; B = PFRCPIT2 B, r; R = PFMUL A, B
void Loop3DNowDiv(KernelFrame& frame);
// n sweeps; each visits the table column by column, rows 0 to 1023 in each column.
void LoopMemRead(KernelFrame& frame);   // readByte = X[e]
void LoopMemWrite(KernelFrame& frame);  // X[e] = 0xFF
void LoopMemCopy(KernelFrame& frame);   // X[e] = Y[e]
void LoopMemMove(KernelFrame& frame);   // X[e] = Y[e]; Y[e] = 0

// PACKSSWB: the four signed words of `first` saturated to signed bytes become bytes 0 to 3 of
// the result, those of `second` bytes 4 to 7.
std::uint64_t PackSignedWordsToBytes(std::uint64_t first, std::uint64_t second);

}  // namespace stovix
