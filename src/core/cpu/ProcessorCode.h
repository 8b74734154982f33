#pragma once

#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

#include <cstdint>
#include <span>

namespace stovix {

// What a processor-code row asks of the cache record.
enum class L2Condition {
    Any,       // nothing; the record is not read
    NoRecord,  // the cache query fails
    InRange,   // the query succeeds and the L2 size lies in [l2Min, l2Max]
};

// One row of the decision tables that give a processor its code. Rows are tried in order; the
// first whose vendor, family, model range, minimum stepping and cache condition all hold wins.
struct ProcessorCodeRow {
    int vendor = 0;
    int family = 0;
    int modelMin = 0;
    int modelMax = 15;
    int minStepping = 0;
    L2Condition cache = L2Condition::Any;
    std::uint32_t l2Min = 0;
    std::uint32_t l2Max = UINT32_MAX;
    int code = 0;
};

std::span<const ProcessorCodeRow> ProcessorCodeRows();

// The code of a known vendor's processor that no row matches (199, 299, 399, 499); -1 for an
// unknown vendor.
int FallbackProcessorCode(int vendor);

// The processor code of an available processor. Without CPUID: its flag-test family (3 or 4), or
// 399 when the vendor hint says Cyrix. With CPUID: the first matching row of its vendor's table.
bool GetProcessorCode(const ProcessorSet& set, unsigned index, int& code,
                      const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
