/*
 * Binds the execution probes to the platform's instruction probes in one table, built on the first
 * call, and reduces the SIMD division's fault result to a verdict.
 */
#include "core/cpu/ExecutionProbes.h"

#include "platform/InstructionProbes.h"

#include <csignal>

namespace stovix {

bool SimdExceptionDelivered(const FaultResult& division)
{
    return division.faulted && division.signal == SIGFPE;
}

const ExecutionProbes& LiveExecutionProbes()
{
    static const ExecutionProbes probes{
        RdtscExecutes,
        AddpsExecutes,
        [] { return SimdExceptionDelivered(UnmaskedSimdDivision()); },
        X87Present,
    };
    return probes;
}

}  // namespace stovix
