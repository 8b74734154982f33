#pragma once

#include "platform/FaultGuard.h"

#include <functional>

namespace stovix {

// The instructions whose execution settles feature bits, as injectable verdicts: the live ones
// execute on the calling thread; recorded processors are decoded with verdicts of the test's
// choosing.
struct ExecutionTests {
    std::function<bool()> rdtsc;          // RDTSC runs
    std::function<bool()> addps;          // ADDPS runs (the system has enabled SSE)
    std::function<bool()> simdException;  // the system delivers SIMD floating-point exceptions
    std::function<bool()> x87;            // the x87 probe finds a floating-point unit
};

// The verdicts of this machine, executed anew at every call of a test.
const ExecutionTests& LiveExecutionTests();

// The SIMD exception test on the result of the unmasked division by zero: passed only when the
// division raised the SIMD floating-point exception (SIGFPE). A division that completes, or an
// invalid-opcode fault from a system without SIMD exception support, fails it.
bool SimdExceptionDelivered(const FaultResult& division);

}  // namespace stovix
