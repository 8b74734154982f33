#include "platform/SystemLoad.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace stovix::sysload {
namespace {

std::optional<std::string> ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<double> ReadLoadAverage(const std::filesystem::path& procRoot)
{
    const std::optional<std::string> text = ReadText(procRoot / "loadavg");
    if (!text)
        return std::nullopt;
    double load = 0.0;
    const char* end = text->data() + text->size();
    const auto [next, error] = std::from_chars(text->data(), end, load);
    if (error != std::errc() || next == text->data() || load < 0.0)
        return std::nullopt;
    return load;
}

std::optional<ProcessorTimes> ParseProcessorTimes(std::string_view statText)
{
    // The summary line comes first and is "cpu" followed by blanks; "cpu0" and on are per processor.
    const std::string_view line = statText.substr(0, statText.find('\n'));
    if (line.substr(0, 4) != "cpu ")
        return std::nullopt;
    constexpr int kStealColumn = 7;    // user nice system idle iowait irq softirq steal
    constexpr int kColumnsSummed = 8;  // guest time is already counted in user and nice
    ProcessorTimes times;
    int column = 0;
    const char* at = line.data() + 4;
    const char* end = line.data() + line.size();
    while (column < kColumnsSummed) {
        while (at < end && *at == ' ')
            ++at;
        if (at == end)
            break;
        std::uint64_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc())
            return std::nullopt;
        times.total += value;
        if (column == kStealColumn)
            times.stolen = value;
        at = next;
        ++column;
    }
    // user, nice, system and idle are there on every kernel.
    if (column < 4)
        return std::nullopt;
    return times;
}

std::optional<ProcessorTimes> ReadProcessorTimes(const std::filesystem::path& procRoot)
{
    const std::optional<std::string> text = ReadText(procRoot / "stat");
    if (!text)
        return std::nullopt;
    return ParseProcessorTimes(*text);
}

}  // namespace stovix::sysload
