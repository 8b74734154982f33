#pragma once

#include "core/cpu/CpuidDump.h"
#include "core/cpu/DetectionHost.h"
#include "core/cpu/ExecutionProbes.h"

namespace stovix {

// A recorded processor standing in for the machine: one processor, always available, a 486 or
// later by the flags test, no clock estimate (the clock reads as absent).
DetectionHost ReplayDetectionHost(const CpuidDump& dump);

// The execution probes of a recorded processor: an instruction runs where the recording's feature
// bits allow it (RDTSC with TSC, ADDPS and the SIMD exception with SSE, the x87 probe with FPU).
ExecutionProbes ReplayExecutionProbes(const CpuidDump& dump);

}  // namespace stovix
