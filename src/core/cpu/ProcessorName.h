#pragma once

#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

#include <cstdint>
#include <span>
#include <string>

namespace stovix {

// One row of the name table: the display name of a processor code.
struct ProcessorNameRow {
    int code = 0;
    const char* name = "";
};

// The table name of a processor code: code 101 is "80486 " and "DX" or "SX" by the
// floating-point unit bit of `features`; a code of no row is "Unknown processor".
std::string ProcessorNameForCode(int code, std::uint32_t features);

// The 48 bytes of leaves 0x80000002 to 0x80000004 (EAX, EBX, ECX, EDX of each) up to the first
// NUL, unchanged, leading blanks included.
std::string BrandString(const CpuidTable& table);

// The display name of an available processor: its brand string without trailing blanks when it
// has one (highest extended leaf 0x80000004 or more), else the table name of its processor code, with " Overdrive" for
// processor type 1. Fails for a processor without CPUID.
bool GetProcessorName(const ProcessorSet& set, unsigned index, std::string& name,
                      const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
