/*
 * Turns the counts gathered during a run into verdicts and one-line texts. FailureText,
 * WarningText and SeenText differ only in the two flags they pass to SourcesText, which asks
 * CountsText for each source's part and joins the parts that are not empty. The verdicts read the
 * same `added` sums as the texts, so errors counted before the run affect neither.
 */
#include "core/hardware/HardwareFindings.h"

#include <algorithm>

namespace stovix {
namespace {

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    // The separator depends on the text so far, not on the position, so an empty first part would
    // get none after it. Both callers add only non-empty parts.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Empty when no selected count is above 0, which is how SourcesText knows to leave the source out.
// With 1 uncorrected and 2 corrected, both flags give "1 uncorrected, 2 corrected" and `others`
// alone gives "2 corrected".
std::string CountsText(HardwareSource source, const HardwareCounts& counts, bool uncorrected, bool others)
{
    std::vector<std::string> parts;
    // Poisoned memory is an amount, not a number of events: 4 reads "4 kB".
    const char* poisonUnit = source == HardwareSource::PoisonedMemory ? " kB" : " uncorrected";
    if (uncorrected && counts.uncorrected > 0)
        parts.push_back(std::to_string(counts.uncorrected) + poisonUnit);
    if (others && counts.corrected > 0)
        parts.push_back(std::to_string(counts.corrected) + " corrected");
    if (others && counts.throttling > 0)
        parts.push_back(std::to_string(counts.throttling) + " throttling events");
    return Join(parts, ", ");
}

std::string SourcesText(const HardwareFindings& findings, bool uncorrected, bool others)
{
    std::vector<std::string> parts;
    for (const HardwareSourceFindings& source : findings.sources) {
        const std::string counts = CountsText(source.source, source.added, uncorrected, others);
        if (!counts.empty())
            parts.push_back(std::string(HardwareSourceTitle(source.source)) + " " + counts);
    }
    // Dropped lines count too: 200 kept and 5 dropped give "kernel log 205 lines".
    const std::size_t lines = findings.kernelLines.size() + findings.kernelLinesDropped;
    if (others && lines > 0)
        parts.push_back("kernel log " + std::to_string(lines) + (lines == 1 ? " line" : " lines"));
    // A semicolon between sources, because a source's own counts are already separated by commas.
    return Join(parts, "; ");
}

}  // namespace

const char* HardwareSourceName(HardwareSource source)
{
    // Without a default label, a compiler that checks enum switches can report a source added
    // without a name.
    switch (source) {
    case HardwareSource::MachineCheck: return "machine_check";
    case HardwareSource::MemoryController: return "edac";
    case HardwareSource::PoisonedMemory: return "memory_poison";
    case HardwareSource::PciBus: return "pcie_aer";
    case HardwareSource::ThermalThrottle: return "thermal_throttle";
    case HardwareSource::KernelLog: return "kernel_log";
    }
    return "";
}

const char* HardwareErrorKindName(HardwareErrorKind kind)
{
    switch (kind) {
    case HardwareErrorKind::Corrected: return "corrected";
    case HardwareErrorKind::Uncorrected: return "uncorrected";
    case HardwareErrorKind::Throttling: break;
    }
    return "throttling";
}

const char* HardwareSourceTitle(HardwareSource source)
{
    switch (source) {
    case HardwareSource::MachineCheck: return "machine checks";
    case HardwareSource::MemoryController: return "memory controller (EDAC)";
    case HardwareSource::PoisonedMemory: return "poisoned memory";
    case HardwareSource::PciBus: return "PCIe bus (AER)";
    case HardwareSource::ThermalThrottle: return "thermal throttling";
    case HardwareSource::KernelLog: return "kernel log";
    }
    return "";
}

std::uint64_t& HardwareCounts::Of(HardwareErrorKind kind)
{
    switch (kind) {
    case HardwareErrorKind::Corrected: return corrected;
    case HardwareErrorKind::Uncorrected: return uncorrected;
    case HardwareErrorKind::Throttling: break;
    }
    // Also the answer for a value outside the enum, since a reference has to refer to some count.
    return throttling;
}

HardwareFindings::HardwareFindings()
{
    // Of() indexes `sources` by the enum's value, so kHardwareSources must list the sources in
    // enum order.
    for (std::size_t i = 0; i < sources.size(); ++i)
        sources[i].source = kHardwareSources[i];
}

bool HardwareFindings::Fails() const
{
    return std::any_of(sources.begin(), sources.end(),
                       [](const HardwareSourceFindings& source) { return source.added.uncorrected > 0; });
}

bool HardwareFindings::KeepsFromCertificate() const
{
    // Kernel lines are enough on their own, even when no counter moved.
    return Fails() || !kernelLines.empty() || kernelLinesDropped > 0 ||
           std::any_of(sources.begin(), sources.end(), [](const HardwareSourceFindings& source) {
               return source.added.corrected > 0 || source.added.throttling > 0;
           });
}

std::string HardwareFindings::FailureText() const
{
    return SourcesText(*this, true, false);
}

std::string HardwareFindings::WarningText() const
{
    return SourcesText(*this, false, true);
}

std::string HardwareFindings::SeenText() const
{
    return SourcesText(*this, true, true);
}

std::string HardwareFindings::SummaryText() const
{
    if (!watched)
        return "not watched";
    // Checked before the counts, so that a run in which no source could be read does not claim
    // "none seen".
    if (std::none_of(sources.begin(), sources.end(),
                     [](const HardwareSourceFindings& source) { return source.available; }))
        return "not available here";
    const std::string seen = SeenText();
    return seen.empty() ? "none seen" : seen;
}

}  // namespace stovix
