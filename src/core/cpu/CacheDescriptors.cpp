#include "core/cpu/CacheDescriptors.h"

#include "core/cpu/VendorCode.h"

namespace stovix {
namespace {

using enum CacheLevel;

constexpr CacheDescriptorRow kRows[] = {
    {0x06, vendor::kIntel, L1Instruction, 8192, 32, 4, false},
    {0x08, vendor::kIntel, L1Instruction, 16384, 32, 4, false},
    {0x0A, vendor::kIntel, L1Data, 8192, 32, 2, false},
    {0x0C, vendor::kIntel, L1Data, 16384, 32, 4, false},
    {0x40, vendor::kIntel, L2, 0, 0, 0, false},
    {0x41, vendor::kIntel, L2, 131072, 32, 4, false},
    {0x42, vendor::kIntel, L2, 262144, 32, 4, false},
    {0x43, vendor::kIntel, L2, 524288, 32, 4, false},
    {0x44, vendor::kIntel, L2, 1048576, 32, 4, false},
    {0x45, vendor::kIntel, L2, 2097152, 32, 4, false},
    {0x80, vendor::kCyrix, L1Data, 16384, 16, 4, true},
};

}  // namespace

std::span<const CacheDescriptorRow> CacheDescriptorRows()
{
    return kRows;
}

void ApplyCacheDescriptor(std::uint8_t descriptor, int vendorCode, CacheInfo& info)
{
    for (const CacheDescriptorRow& row : kRows) {
        if (row.descriptor != descriptor || row.vendor != vendorCode)
            continue;
        switch (row.level) {
        case L1Instruction:
            info.l1InstructionSize = row.size;
            info.l1InstructionLine = row.line;
            info.l1InstructionWays = row.ways;
            info.l1Unified = row.l1Unified;
            break;
        case L1Data:
            info.l1DataSize = row.size;
            info.l1DataLine = row.line;
            info.l1DataWays = row.ways;
            info.l1Unified = row.l1Unified;
            break;
        case L2:
            info.l2Size = row.size;
            info.l2Line = row.line;
            info.l2Ways = row.ways;
            info.l2Present = true;
            break;
        }
        return;
    }
}

}  // namespace stovix
