#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace stovix::sysload {

// The kernel's process-information folder. Readers take it as a parameter so that tests can point
// them at a folder of their own.
inline const std::filesystem::path kProcRoot = "/proc";

// The one-minute load average (the first number of loadavg); nothing when it cannot be read.
std::optional<double> ReadLoadAverage(const std::filesystem::path& procRoot = kProcRoot);

// Processor time of all processors together since the system started, in clock ticks: all of it,
// and the part a hypervisor gave to other guests while this one wanted to run (steal).
struct ProcessorTimes {
    std::uint64_t total = 0;
    std::uint64_t stolen = 0;
};

// The times of the summary line of stat ("cpu  user nice system idle iowait irq softirq steal
// ..."); nothing when that line is missing or malformed. A kernel without the steal column counts
// nothing as stolen.
std::optional<ProcessorTimes> ParseProcessorTimes(std::string_view statText);
std::optional<ProcessorTimes> ReadProcessorTimes(const std::filesystem::path& procRoot = kProcRoot);

}  // namespace stovix::sysload
