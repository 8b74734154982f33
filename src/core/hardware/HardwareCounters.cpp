#include "core/hardware/HardwareCounters.h"

#include <cctype>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <unistd.h>

namespace stovix {
namespace {

// The text of a kernel file; false when it cannot be opened or read. An attribute under /sys comes
// whole in one read; a /proc file may take several (`untilEnd`).
bool ReadFile(const std::string& path, std::string& text, bool untilEnd = false)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[16 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            if (untilEnd)
                continue;
        }
        ok = n >= 0;
        break;
    }
    ::close(fd);
    return ok;
}

// Which of the calls' turns reads an entry.
struct Slice {
    std::size_t index = 0;
    std::size_t count = 1;

    bool Has(std::string_view name) const { return count <= 1 || std::hash<std::string_view>{}(name) % count == index; }
};

// The names in `folder` that start with `prefix` followed by a digit ("mc0", "cpu12"); with an
// empty prefix, every name but "." and "..". Only those of `slice`.
std::vector<std::string> Entries(const std::string& folder, std::string_view prefix, Slice slice = {})
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!prefix.empty() && (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
                                !std::isdigit(static_cast<unsigned char>(name[prefix.size()]))))
            continue;
        if (slice.Has(name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc();
}

bool ReadNumber(const std::string& path, std::string& scratch, std::uint64_t& value)
{
    return ReadFile(path, scratch) && ParseNumber(scratch, value);
}

std::string_view NextToken(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    const std::string_view token = text.substr(start, end - start);
    text.remove_prefix(end);
    return token;
}

void ReadInterrupts(const std::string& root, std::string& scratch, HardwareCounterRead& read)
{
    if (!ReadFile(root + "/proc/interrupts", scratch, true))
        return;
    std::string_view text = scratch;
    std::vector<std::string_view> processors;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (header) {
            header = false;
            for (std::string_view token = NextToken(line); !token.empty(); token = NextToken(line))
                processors.push_back(token);
            continue;
        }
        const std::string_view label = NextToken(line);
        HardwareErrorKind kind;
        if (label == "MCE:" || label == "DFR:")
            kind = HardwareErrorKind::Uncorrected;
        else if (label == "THR:")
            kind = HardwareErrorKind::Corrected;
        else
            continue;
        read.present[static_cast<std::size_t>(HardwareSource::MachineCheck)] = true;
        const std::string row(label.substr(0, label.size() - 1));
        for (const std::string_view processor : processors) {
            std::uint64_t value = 0;
            if (!ParseNumber(NextToken(line), value))
                break;
            read.counters.push_back(
                {HardwareSource::MachineCheck, std::string(processor) + " " + row, kind, true, value});
        }
    }
}

void ReadEdac(const std::string& root, std::string& scratch, HardwareCounterRead& read)
{
    const std::string folder = root + "/sys/devices/system/edac/mc";
    for (const std::string& mc : Entries(folder, "mc")) {
        const std::string path = folder + "/" + mc;
        std::uint64_t value = 0;
        if (ReadNumber(path + "/ce_count", scratch, value)) {
            read.present[static_cast<std::size_t>(HardwareSource::MemoryController)] = true;
            read.counters.push_back(
                {HardwareSource::MemoryController, mc + " ce_count", HardwareErrorKind::Corrected, true, value});
        }
        if (ReadNumber(path + "/ue_count", scratch, value)) {
            read.present[static_cast<std::size_t>(HardwareSource::MemoryController)] = true;
            read.counters.push_back(
                {HardwareSource::MemoryController, mc + " ue_count", HardwareErrorKind::Uncorrected, true, value});
        }
        for (const std::string& dimm : Entries(path, "dimm")) {
            const std::string dimmPath = path + "/" + dimm;
            std::string name = mc + " " + dimm;
            if (ReadFile(dimmPath + "/dimm_label", scratch)) {
                while (!scratch.empty() && std::isspace(static_cast<unsigned char>(scratch.back())))
                    scratch.pop_back();
                if (!scratch.empty())
                    name += " \"" + scratch + "\"";
            }
            if (ReadNumber(dimmPath + "/dimm_ce_count", scratch, value))
                read.counters.push_back(
                    {HardwareSource::MemoryController, name + " ce_count", HardwareErrorKind::Corrected, false, value});
            if (ReadNumber(dimmPath + "/dimm_ue_count", scratch, value))
                read.counters.push_back({HardwareSource::MemoryController, name + " ue_count",
                                         HardwareErrorKind::Uncorrected, false, value});
        }
    }
}

void ReadMeminfo(const std::string& root, std::string& scratch, HardwareCounterRead& read)
{
    if (!ReadFile(root + "/proc/meminfo", scratch, true))
        return;
    constexpr std::string_view kKey = "HardwareCorrupted:";
    const std::size_t at = scratch.find(kKey);
    if (at == std::string::npos || (at > 0 && scratch[at - 1] != '\n'))
        return;
    std::uint64_t kilobytes = 0;
    if (!ParseNumber(std::string_view(scratch).substr(at + kKey.size()), kilobytes))
        return;
    read.present[static_cast<std::size_t>(HardwareSource::PoisonedMemory)] = true;
    read.counters.push_back(
        {HardwareSource::PoisonedMemory, "HardwareCorrupted kB", HardwareErrorKind::Uncorrected, true, kilobytes});
}

// The TOTAL_ERR_* line of an aer_dev_* file.
bool AerTotal(const std::string& path, std::string& scratch, std::uint64_t& value)
{
    if (!ReadFile(path, scratch))
        return false;
    const std::size_t at = scratch.find("TOTAL_ERR_");
    if (at == std::string::npos)
        return false;
    const std::size_t blank = scratch.find(' ', at);
    return blank != std::string::npos && ParseNumber(std::string_view(scratch).substr(blank), value);
}

void ReadAer(const std::string& root, std::string& scratch, HardwareCounterRead& read, Slice slice)
{
    struct AerFile {
        const char* file;
        const char* name;
        HardwareErrorKind kind;
    };
    static constexpr AerFile kFiles[] = {
        {"/aer_dev_correctable", " correctable", HardwareErrorKind::Corrected},
        {"/aer_dev_nonfatal", " nonfatal", HardwareErrorKind::Uncorrected},
        {"/aer_dev_fatal", " fatal", HardwareErrorKind::Uncorrected},
    };
    const std::string folder = root + "/sys/bus/pci/devices/";
    for (const std::string& device : Entries(folder, "", slice)) {
        for (const AerFile& file : kFiles) {
            std::uint64_t value = 0;
            if (!AerTotal(folder + device + file.file, scratch, value))
                continue;
            read.present[static_cast<std::size_t>(HardwareSource::PciBus)] = true;
            read.counters.push_back({HardwareSource::PciBus, device + file.name, file.kind, true, value});
        }
    }
}

void ReadThrottle(const std::string& root, std::string& scratch, HardwareCounterRead& read, Slice slice)
{
    static constexpr const char* kFiles[] = {"core_throttle_count", "package_throttle_count"};
    const std::string folder = root + "/sys/devices/system/cpu/";
    for (const std::string& cpu : Entries(folder, "cpu", slice)) {
        for (const char* file : kFiles) {
            std::uint64_t value = 0;
            if (!ReadNumber(folder + cpu + "/thermal_throttle/" + file, scratch, value))
                continue;
            read.present[static_cast<std::size_t>(HardwareSource::ThermalThrottle)] = true;
            read.counters.push_back(
                {HardwareSource::ThermalThrottle, cpu + " " + file, HardwareErrorKind::Throttling, true, value});
        }
    }
}

}  // namespace

void ReadHardwareCounters(const std::string& root, HardwareCounterRead& read, std::size_t slice, std::size_t slices)
{
    read.counters.clear();
    read.present = {};
    std::string scratch;
    ReadInterrupts(root, scratch, read);
    ReadEdac(root, scratch, read);
    ReadMeminfo(root, scratch, read);
    ReadAer(root, scratch, read, {slice, slices});
    ReadThrottle(root, scratch, read, {slice, slices});
}

}  // namespace stovix
