#pragma once

namespace stovix {

// The C runtime's pseudo-random generator of the calling thread (values 0 to 32,767), from which
// the MMX, SSE and 3DNow! kernels build their operands.
int KernelRand();

}  // namespace stovix
