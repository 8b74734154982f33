/*
 * Produces the display name of a processor from one of two sources. GetProcessorName prefers the
 * brand string that the processor reports in its extended leaves; without one it asks
 * GetProcessorCode for a code and looks that up in the name table. The feature bits and the
 * signature are read first, since either one failing ends the call before `name` is touched.
 */
#include "core/cpu/ProcessorName.h"

#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorCode.h"
#include "core/cpu/ProcessorQueries.h"

namespace stovix {
namespace {

constexpr int k80486 = 101;
constexpr int kOverdriveType = 1;

// Code 101 has no row because its name depends on the feature bits; ProcessorNameForCode handles
// it before the search.
constexpr ProcessorNameRow kRows[] = {
    {102, "Intel 486 SL"},
    {103, "Intel Writeback Enhanced 486 DX2"},
    {104, "Intel 486 DX4"},
    {105, "Intel Pentium"},
    {106, "Intel Pentium with MMX"},
    {107, "Intel Pentium Pro"},
    {108, "Intel Pentium II"},
    {109, "Intel Pentium II Xeon"},
    {110, "Intel Pentium III"},
    {111, "Intel Pentium III Xeon"},
    {112, "Intel Pentium II Celeron"},
    {113, "Intel Pentium II Celeron A"},
    {114, "Intel Mobile Pentium II"},
    {115, "Intel Mobile Pentium"},
    {199, "Unknown Intel Processor"},
    {200, "AMD Am486"},
    {201, "AMD K5"},
    {202, "AMD K6"},
    {203, "AMD K62 with 3D Now!"},
    {204, "AMD K63 with 3D Now!"},
    {205, "AMD K7"},
    {299, "Unknown AMD processor"},
    {300, "Cyrix MediaGX"},
    {301, "Cyrix GXm"},
    {302, "Cyrix 686"},
    {303, "Cyrix 686MX"},
    {304, "Cyrix 586"},
    {399, "Unknown Cyrix Processor"},
    {400, "IDT WinChip"},
    {401, "IDT WinChip2"},
    {499, "Unknown IDT processor"},
};

void AppendWord(std::string& text, std::uint32_t word)
{
    // The lowest byte comes first, the order in which CPUID packs text into registers: 0x756E6547
    // appends "Genu".
    for (int i = 0; i < 4; ++i)
        text.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
}

}  // namespace

std::string ProcessorNameForCode(int code, std::uint32_t features)
{
    if (code == k80486)
        return std::string("80486 ") + (feature::Has(features, feature::kFpu) ? "DX" : "SX");
    for (const ProcessorNameRow& row : kRows)
        if (row.code == code)
            return row.name;
    return "Unknown processor";
}

std::string BrandString(const CpuidTable& table)
{
    std::string bytes;
    for (std::uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
        const CpuidLeaf& regs = table.Leaf(leaf);
        AppendWord(bytes, regs.eax);
        AppendWord(bytes, regs.ebx);
        AppendWord(bytes, regs.ecx);
        AppendWord(bytes, regs.edx);
    }
    // If there is no NUL, find gives npos and substr keeps all 48 bytes.
    return bytes.substr(0, bytes.find('\0'));
}

bool GetProcessorName(const ProcessorSet& set, unsigned index, std::string& name, const ExecutionProbes& probes)
{
    std::uint32_t features = 0;
    int family = 0;
    int model = 0;
    int stepping = 0;
    int type = 0;
    if (!GetFeatures(set, index, features, probes) || !GetSignature(set, index, family, model, stepping, type))
        return false;
    // The dereference relies on GetSignature having succeeded above, which it does only when this
    // table exists.
    const CpuidTable& table = *set.Table(index);
    if (feature::Has(features, feature::kCpuid) && table.HighestExtendedLeaf() >= 0x80000004) {
        // Processors pad the brand string with blanks at either end; the trailing ones are shown
        // nowhere (the leading ones are part of the name as the processor gives it).
        name = BrandString(table);
        // For "AB  " the last non-blank is at 1, so erasing starts at 2. For a string that is
        // empty or all blanks, find_last_not_of gives npos, and adding 1 wraps to 0, which clears
        // the name.
        name.erase(name.find_last_not_of(' ') + 1);
        return true;
    }
    // The starting value of -1 matches no row, so an unknown vendor's processor ends up as
    // "Unknown processor".
    int code = -1;
    GetProcessorCode(set, index, code, probes);
    name = ProcessorNameForCode(code, features);
    // Only table names get this suffix; a brand string has already been returned unchanged apart
    // from its trailing blanks.
    if (type == kOverdriveType)
        name += " Overdrive";
    return true;
}

}  // namespace stovix
