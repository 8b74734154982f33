/*
 * Keeps the rows as constant tables in which a caption and control id sit beside a function that
 * formats the value from a ProcessorInfo. The accessors return views of these static arrays, so a
 * caller may hold them for the whole run. No value is formatted until a caller invokes the row's
 * function.
 */
#include "core/cpu/CpuidRows.h"

#include "core/cpu/CacheTexts.h"
#include "core/cpu/VendorCode.h"
#include "core/strings/StringTable.h"

#include <cstdio>

namespace stovix {
namespace {

std::string Clock(const ProcessorInfo& info)
{
    // snprintf cuts a text longer than 31 characters to fit; a clock of 2400 gives "2400.00 MHz".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MHz", static_cast<double>(info.clock));
    return text;
}

constexpr CpuidRow kCountRows[] = {
    {1008, "Total system processor(s)  ............................",
     [](const ProcessorInfo& i) { return std::to_string(i.totalProcessors); }},
    {1009, "Processor(s) available to Stovix ....",
     [](const ProcessorInfo& i) { return std::to_string(i.availableProcessors); }},
};

constexpr CpuidRow kProcessorRows[] = {
    {1014, "CPU name  ....................................", [](const ProcessorInfo& i) { return i.processorName; }},
    {1015, "Manufacturer  ................................",
     [](const ProcessorInfo& i) { return LoadString(VendorNameId(i.vendor)); }},
    {1016, "Type  .............................................",
     [](const ProcessorInfo& i) { return LoadString(ProcessorTypeNameId(i.type)); }},
    {1017, "Family ID  .......................................",
     [](const ProcessorInfo& i) { return std::to_string(i.processorCode); }},
    {1018, "Serial number  ................................", [](const ProcessorInfo& i) { return i.serialNumber; }},
    {kCpuidClockId, "Running clock speed(estimated)  ...", Clock},
};

// Each id list runs size, associativity, line size. The first three rows step by 3 (1020, 1023,
// 1026) but the last by 1, so ids cannot be computed from the row's position.
constexpr CpuidCacheRow kCacheRows[] = {
    {"Level 1 Data cache: ............", cache_text::kL1DataSize, {1020, 1023, 1026}},
    {"Level 1 Instructions cache: ..", cache_text::kL1InstructionSize, {1021, 1024, 1027}},
    {"Level 2 cache: .....................", cache_text::kL2Size, {1022, 1025, 1028}},
    {"Level 3 cache: .....................", cache_text::kL3Size, {1030, 1031, 1032}},
};

}  // namespace

std::span<const CpuidRow> CpuidCountRows()
{
    return kCountRows;
}

std::span<const CpuidRow> CpuidProcessorRows()
{
    return kProcessorRows;
}

std::span<const CpuidCacheRow> CpuidCacheRows()
{
    return kCacheRows;
}

}  // namespace stovix
