#pragma once

#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorSet.h"

#include <cstdint>
#include <string>

namespace stovix {

// Three words as six groups of four upper-case hexadecimal digits joined by "-", most
// significant first: "0000-0672-0003-A8B1-0C6F-4E2D".
std::string FormatProcessorSerial(std::uint32_t high, std::uint32_t middle, std::uint32_t low);

// The processor serial number from leaf 1 EAX, leaf 3 EDX and leaf 3 ECX. Fails also without
// the serial-number feature (bit 23) or below leaf 3.
bool GetProcessorSerial(const ProcessorSet& set, unsigned index, std::string& serial,
                        const ExecutionProbes& probes = LiveExecutionProbes());

}  // namespace stovix
