/*
 * Reads the processor serial number and formats it as text. The feature bit and the highest
 * standard leaf are both checked before leaf 3 is used, and `serial` is left alone on failure.
 */
#include "core/cpu/ProcessorSerial.h"

#include "core/cpu/FeatureBits.h"

#include <cstdio>

namespace stovix {

std::string FormatProcessorSerial(std::uint32_t high, std::uint32_t middle, std::uint32_t low)
{
    // Six groups of four digits, five dashes and the closing NUL take 30 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%04X-%04X-%04X-%04X-%04X-%04X", high >> 16, high & 0xffff, middle >> 16,
                  middle & 0xffff, low >> 16, low & 0xffff);
    return text;
}

bool GetProcessorSerial(const ProcessorSet& set, unsigned index, std::string& serial, const ExecutionProbes& probes)
{
    std::uint32_t features = 0;
    if (!GetFeatures(set, index, features, probes) || !feature::Has(features, feature::kSerialNumber))
        return false;
    const CpuidTable* table = set.Table(index);
    if (!table || table->HighestStandardLeaf() < 3)
        return false;
    serial = FormatProcessorSerial(table->Leaf(1).eax, table->Leaf(3).edx, table->Leaf(3).ecx);
    return true;
}

}  // namespace stovix
