/*
 * Turns a decoded cache record into display texts: FormatCacheTexts picks the levels that apply,
 * and FormatOne writes the three texts of each.
 */
#include "core/cpu/CacheTexts.h"

#include "core/strings/StringTable.h"

#include <cstdio>

namespace stovix {
namespace {

// `format` must hold exactly one %lld, because the value is passed as a long long.
std::string Format(const char* format, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The figures come as size, line, ways but the texts as size, ways, line. Swapped arguments of the
// same type would compile unnoticed.
void FormatOne(std::uint32_t size, std::uint32_t line, std::int32_t ways, std::string& sizeText, std::string& waysText,
               std::string& lineText)
{
    if (size == 0) {
        sizeText = waysText = lineText = LoadString(ids::kNotAvailable);
        return;
    }
    // Whole kilobytes, rounded down: 1572864 bytes give "1536 KB".
    sizeText = Format("%lld KB", size / 1024);
    lineText = Format("%lld Bytes", line);
    if (ways == -1)
        waysText = LoadString(ids::kFullyAssociative);
    else if (ways == 0)
        waysText = LoadString(ids::kNotAvailable);
    else
        waysText = Format("%lld ways", ways);
}

}  // namespace

CacheTexts FormatCacheTexts(const CacheInfo& info)
{
    using namespace cache_text;
    CacheTexts texts;
    FormatOne(info.l1DataSize, info.l1DataLine, info.l1DataWays, texts[kL1DataSize], texts[kL1DataWays],
              texts[kL1DataLine]);
    // A unified first level is already described by the data texts above.
    if (!info.l1Unified)
        FormatOne(info.l1InstructionSize, info.l1InstructionLine, info.l1InstructionWays, texts[kL1InstructionSize],
                  texts[kL1InstructionWays], texts[kL1InstructionLine]);
    if (info.l2Present)
        FormatOne(info.l2Size, info.l2Line, info.l2Ways, texts[kL2Size], texts[kL2Ways], texts[kL2Line]);
    if (info.l3Present)
        FormatOne(info.l3Size, info.l3Line, info.l3Ways, texts[kL3Size], texts[kL3Ways], texts[kL3Line]);
    return texts;
}

}  // namespace stovix
