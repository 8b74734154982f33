/*
 * Keeps one table of live instruction tests, created on first use and shared by later callers,
 * with the SIMD division's outcome judged by its signal.
 */
#include "core/cpu/ExecutionTests.h"

#include "platform/InstructionProbes.h"

#include <csignal>

namespace stovix {

bool SimdExceptionDelivered(const FaultResult& division)
{
    return division.faulted && division.signal == SIGFPE;
}

const ExecutionTests& LiveExecutionTests()
{
    static const ExecutionTests tests{
        RdtscExecutes,
        AddpsExecutes,
        [] { return SimdExceptionDelivered(UnmaskedSimdDivision()); },
        X87Present,
    };
    return tests;
}

}  // namespace stovix
