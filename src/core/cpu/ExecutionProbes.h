#pragma once

#include "platform/FaultGuard.h"

#include <functional>

namespace stovix {

// The probes whose verdicts settle feature bits: each says whether its instruction runs (or what
// the system does with it). The live ones execute on the calling thread; a recorded processor is
// decoded with verdicts taken from its recording, or of a test's choosing.
struct ExecutionProbes {
    std::function<bool()> rdtsc;          // RDTSC runs
    std::function<bool()> addps;          // ADDPS runs (the system has enabled SSE)
    std::function<bool()> simdException;  // the system delivers SIMD floating-point exceptions
    std::function<bool()> x87;            // the x87 probe finds a floating-point unit
};

// The probes of this machine, executed anew at every call.
const ExecutionProbes& LiveExecutionProbes();

// The SIMD exception probe's verdict on the result of the unmasked division by zero: passed only when the
// division raised the SIMD floating-point exception (SIGFPE). A division that completes, or an
// invalid-opcode fault from a system without SIMD exception support, fails it.
bool SimdExceptionDelivered(const FaultResult& division);

}  // namespace stovix
