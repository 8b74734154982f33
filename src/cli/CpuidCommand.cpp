/*
 * Implements the `cpuid` command, which describes the running processor or, with --dump, one
 * recorded in a file. Both go through the same detection, with only the host, the execution probes
 * and the system texts exchanged, and give one record from which the JSON or the text form is
 * printed. The JSON sets raw figures beside the display texts and writes null for a figure that is
 * not known. Arguments and the dump file are dealt with before detection starts.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/FileReason.h"
#include "cli/Json.h"
#include "cli/LogBanners.h"
#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/CacheTexts.h"
#include "core/cpu/ClockSpeed.h"
#include "core/cpu/CpuidRows.h"
#include "core/cpu/DumpReplay.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/FeatureFlagRows.h"
#include "core/cpu/InstructionSets.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/SysInfo.h"
#include "core/cpu/VendorCode.h"
#include "core/strings/StringTable.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace stovix::cli {
namespace {

using namespace feature;

// The clock in the record is a plain number that cannot say whether it was measured, so clockKnown
// does, and both outputs ask it before they show a clock.
struct CpuidView {
    ProcessorInfo info;
    bool clockKnown = false;
};

// One detection run gives the record, the feature bits and the caches.
CpuidView Identify(const std::optional<CpuidDump>& dump)
{
    // The host and the probes have to come from the same side: recorded answers mixed with live
    // probes would describe no real processor.
    const DetectionHost host =
        dump ? ReplayDetectionHost(*dump) : LiveDetectionHost([] { return EstimateClockSpeed(); });
    const ExecutionProbes probes = dump ? ReplayExecutionProbes(*dump) : LiveExecutionProbes();
    CpuidView view;
    // Stays unset for a recorded processor, because the operating system and memory of this
    // computer do not belong to it.
    SystemTextsSource systemTexts;
    if (!dump)
        systemTexts = [](std::string& os, std::string& memory) {
            const SysInfo info;
            os = info.OperatingSystem();
            memory = info.TotalMemory();
        };
    FillProcessorInfo(view.info, host, probes, systemTexts);
    view.clockKnown = !dump;
    return view;
}

// A cache's figures beside its texts; a size of 0 means there is no such cache.
struct CacheNumbers {
    const char* key;
    // Index of the size text in the record's cacheTexts; the associativity and line texts must
    // follow at the next two places.
    std::size_t firstText;
    std::uint32_t size;
    std::int32_t ways;  // -1 fully associative
    std::uint32_t line;
};

void PrintJson(const CpuidView& view)
{
    const ProcessorInfo& i = view.info;
    JsonWriter json;
    json.BeginObject()
        .Key("total")
        .Int(i.totalProcessors)
        .Key("available")
        .Int(i.availableProcessors)
        .Key("family")
        .Int(i.family)
        .Key("model")
        .Int(i.model)
        .Key("stepping")
        .Int(i.stepping)
        .Key("type")
        .Int(i.type)
        .Key("vendor")
        .Int(i.vendor)
        .Key("vendor_name")
        .String(LoadString(VendorNameId(i.vendor)))
        .Key("name")
        .String(i.processorName)
        .Key("code")
        .Int(i.processorCode)
        .Key("serial")
        .String(i.serialNumber)
        .Key("clock_mhz");
    // The key has already been written, so each branch has to add exactly one value to keep the
    // object well formed.
    if (view.clockKnown)
        json.Number(i.clock);
    else
        json.Null();
    // Both fields are cut out of the signature: bits 20 to 27 for the family, bits 16 to 19 for
    // the model. A signature of 0x000906EA gives extended family 0 and extended model 9.
    json.Key("extended_family")
        .Int((i.signature >> 20) & 0xFF)
        .Key("extended_model")
        .Int((i.signature >> 16) & 0xF)
        .Key("display_family")
        .Int(DisplayFamily(i.signature))
        .Key("display_model")
        .Int(DisplayModel(i.signature))
        .Key("features")
        .Int(view.info.features)
        .Key("has_mmx")
        .Bool(i.hasMMX)
        .Key("sse_usable")
        .Bool(i.sseUsable)
        .Key("has_3dnow")
        .Bool(i.has3DNow)
        .Key("cache")
        .BeginObject();
    const CacheInfo& c = i.caches;
    // A unified first level and an absent L2 or L3 are turned into size 0 here, so the loop below
    // needs a single test for presence.
    const CacheNumbers caches[] = {
        {"l1_data", cache_text::kL1DataSize, c.l1DataSize, c.l1DataWays, c.l1DataLine},
        {"l1_instruction", cache_text::kL1InstructionSize, c.l1Unified ? 0 : c.l1InstructionSize, c.l1InstructionWays,
         c.l1InstructionLine},
        {"l2", cache_text::kL2Size, c.l2Present ? c.l2Size : 0, c.l2Ways, c.l2Line},
        {"l3", cache_text::kL3Size, c.l3Present ? c.l3Size : 0, c.l3Ways, c.l3Line},
    };
    for (const CacheNumbers& cache : caches) {
        // For a cache that is present, 8 ways give associativity_ways 8 and fully_associative
        // false, while -1 gives null and true. For an absent one the figures are null and the flag
        // is false, whatever ways and line hold; the three texts are written in either case.
        const bool present = cache.size > 0;
        json.Key(cache.key)
            .BeginObject()
            .Key("size")
            .String(i.cacheTexts[cache.firstText])
            .Key("associativity")
            .String(i.cacheTexts[cache.firstText + 1])
            .Key("line")
            .String(i.cacheTexts[cache.firstText + 2])
            .Key("size_bytes")
            .OptionalInt(present ? std::optional<std::int64_t>(cache.size) : std::nullopt)
            .Key("associativity_ways")
            .OptionalInt(present && cache.ways > 0 ? std::optional<std::int64_t>(cache.ways) : std::nullopt)
            .Key("fully_associative")
            .Bool(present && cache.ways == -1)
            .Key("line_bytes")
            .OptionalInt(present ? std::optional<std::int64_t>(cache.line) : std::nullopt)
            .EndObject();
    }
    json.EndObject().Key("feature_flags").BeginArray();
    for (const FeatureFlagRow& row : FeatureFlagRows())
        json.BeginObject()
            .Key("key")
            .String(row.key)
            .Key("label")
            .String(FeatureFlagLabel(row))
            .Key("set")
            .Bool(Has(view.info.features, row.bit))
            .EndObject();
    json.EndArray().Key("instruction_sets").BeginArray();
    for (const std::string& name : i.instructionSets)
        json.String(name);
    json.EndArray().Key("code_execution").BeginObject();
    for (const CodeExecutionRow& row : CodeExecutionRows())
        json.Key(row.key).Bool(row.holds(view.info.features));
    json.EndObject().EndObject();
    std::printf("%s\n", json.Text().c_str());
}

// The names two blanks in, one blank apart, in lines of at most 80 columns; "(none)" for none.
void PrintWrapped(const std::vector<std::string>& names)
{
    constexpr std::size_t kWidth = 80;
    std::size_t column = 0;
    for (const std::string& name : names) {
        // At column 75 a name of 4 characters still fits, as 75 + 1 + 4 is 80, and one of 5 starts
        // a new line. The test for column 0 keeps an overlong first name from being preceded by an
        // empty line.
        if (column > 0 && column + 1 + name.size() > kWidth) {
            std::printf("\n");
            column = 0;
        }
        std::printf(column == 0 ? "  %s" : " %s", name.c_str());
        // Counts the indent as two and a separating blank as one, matching the format just used,
        // so column stays equal to what stands on the line.
        column += (column == 0 ? 2 : 1) + name.size();
    }
    std::printf("%s\n", names.empty() ? "  (none)" : "");
}

void PrintText(const CpuidView& view)
{
    const ProcessorInfo& i = view.info;
    auto line = [](const char* caption, const std::string& value) { std::printf("%s %s\n", caption, value.c_str()); };
    for (const CpuidRow& row : CpuidCountRows())
        line(row.caption, row.value(i));
    // The display line after this one prints an empty string as wide as the caption, so its values
    // start in the same column even if the caption's length changes. The cast is there because %*s
    // takes its width as an int.
    std::printf("%s Family %d Model %d Stepping %d\n", kCpuidSignatureCaption, i.family, i.model, i.stepping);
    // As Linux and lscpu count them, under the fields they are made of.
    std::printf("%*s Display family %d Model %d\n", static_cast<int>(std::strlen(kCpuidSignatureCaption)), "",
                DisplayFamily(i.signature), DisplayModel(i.signature));
    for (const CpuidRow& row : CpuidProcessorRows()) {
        // The row is recognised by its id and not by its place, so the table can be reordered
        // without losing this case.
        if (row.id == kCpuidClockId && !view.clockKnown)
            line(row.caption, "(not measured for a recorded processor)");
        else
            line(row.caption, row.value(i));
    }
    std::printf("\nCache                            %-12s %-14s %s\n", kCpuidCacheHeadings[0], kCpuidCacheHeadings[1],
                kCpuidCacheHeadings[2]);
    for (const CpuidCacheRow& cache : CpuidCacheRows())
        std::printf("%-32s %-12s %-14s %s\n", cache.caption, i.cacheTexts[cache.firstText].c_str(),
                    i.cacheTexts[cache.firstText + 1].c_str(), i.cacheTexts[cache.firstText + 2].c_str());
    std::printf("\nFeature flags...\n");
    for (const FeatureFlagRow& row : FeatureFlagRows())
        std::printf("  %-44s %s\n", FeatureFlagLabel(row).c_str(), FeatureFlagValue(Has(view.info.features, row.bit)));
    std::printf("\n%s:\n", kOtherInstructionSetsCaption);
    PrintWrapped(i.instructionSets);
    std::printf("\nCode execution:\n");
    for (const CodeExecutionRow& row : CodeExecutionRows())
        std::printf("  %s %s\n", row.caption, FeatureFlagValue(row.holds(view.info.features)));
}

}  // namespace

int RunCpuid(const std::vector<std::string>& words)
{
    const Args args(words, {"json"}, {"dump"});
    if (!args.Positional().empty())
        throw UsageError{"unexpected argument '" + args.Positional().front() + "'"};
    std::optional<CpuidDump> dump;
    if (const auto file = args.Value("dump")) {
        if (const std::optional<std::string> reason = UnreadableReason(*file)) {
            ReportFileError("cpuid", *file, *reason);
            return kExitFailed;
        }
        std::string why;
        dump = CpuidDump::Load(*file, 0, &why);
        // A failed load has to return here: an empty dump means the running processor to
        // Identify(), so going on would describe this computer instead of the recorded one.
        if (!dump) {
            ReportFileError("cpuid", *file, why);
            return kExitFailed;
        }
    }
    // A named object, so it lasts through detection and printing until the function returns. It is
    // made after the dump has loaded, so wrong arguments or an unreadable file end the command
    // before it exists.
    const LogBanners banners;
    const CpuidView view = Identify(dump);
    if (args.Has("json"))
        PrintJson(view);
    else
        PrintText(view);
    return 0;
}

}  // namespace stovix::cli
