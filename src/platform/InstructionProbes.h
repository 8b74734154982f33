#pragma once

#include "platform/FaultGuard.h"

namespace stovix {

// Single instructions executed on the calling thread to learn whether the processor and the
// operating system let the program use a feature. Each one is guarded: a fault is a result.

// RDTSC completes (the system may forbid it to user code).
bool RdtscExecutes();

// One packed single-precision addition (ADDPS) between two SSE registers completes.
bool AddpsExecutes();

// Clears the zero-divide mask of MXCSR and divides four ones by four zeros (DIVPS), then puts
// MXCSR back as it was in every case. Returns what the division alone ended with: a SIGFPE when
// the system delivers SIMD floating-point exceptions, a SIGILL when it does not, nothing when the
// division completed.
FaultResult UnmaskedSimdDivision();

// FNINIT, then the status word must read 0 in its low byte and the control word must read
// 0x003F under the mask 0x103F. The x87 control word is put back afterwards.
bool X87Present();

}  // namespace stovix
