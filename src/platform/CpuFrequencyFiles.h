#pragma once

#include "platform/SysfsFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace stovix::sysfs {

// The current clock of every processor that cpufreq publishes one for
// (<root>/devices/system/cpu/cpu<N>/cpufreq/scaling_cur_freq), in kHz, in processor order.
// Processors without a readable, positive value are left out; empty where cpufreq is absent
// (as in most virtual machines).
std::vector<std::int64_t> ReadScalingCurrentFrequencies(const std::filesystem::path& root = kRoot);

}  // namespace stovix::sysfs
