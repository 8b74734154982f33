#pragma once

#include "core/cpu/CpuidTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stovix {

// The heading of the list below the 26 feature rows.
inline constexpr const char* kOtherInstructionSetsCaption = "Other instruction sets";

// Where an instruction set is reported: one bit of one register of a CPUID leaf and subleaf.
enum class CpuidRegister { Eax, Ebx, Ecx, Edx };

// One instruction set of the "Other instruction sets" list: `name` is the flag Linux shows in
// /proc/cpuinfo (but "sse3" for the kernel's "pni"), `label` what the Feature flags dialog shows.
struct InstructionSetRow {
    const char* name = "";
    const char* label = "";
    std::uint32_t leaf = 0;
    std::uint32_t subleaf = 0;
    CpuidRegister reg = CpuidRegister::Edx;
    int bit = 0;
};

// The rows in display order: the standard leaves 1, 7 and 0xD, then the extended leaf 0x80000001.
std::span<const InstructionSetRow> InstructionSetRows();

// Whether the processor reports the row's bit. A leaf the processor does not have reports
// nothing; subleaf 1 of leaf 7 counts only when subleaf 0 says it exists.
bool ReportsInstructionSet(const CpuidTable& table, const InstructionSetRow& row);

// The names of the rows the processor reports, in row order. These are what the processor says
// it has; whether the operating system lets programs use the ones that need its help (AVX and
// later keep state it must save) is not tested here.
std::vector<std::string> ReportedInstructionSets(const CpuidTable& table);

}  // namespace stovix
