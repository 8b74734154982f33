#pragma once

#include "platform/SysfsFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace stovix {

// Core cycles counted while a stretch of work ran, and the nanoseconds the counter was counting.
struct CycleCount {
    std::uint64_t cycles = 0;
    std::int64_t runningNs = 0;
};

// What the effective-clock meter reads. SystemEffectiveClockProbes() gives the real ones; a test
// supplies its own timings and a folder laid out like /sys.
struct EffectiveClockProbes {
    // The system folder; cpufreq is read under <sysRoot>/devices/system/cpu.
    std::filesystem::path sysRoot = sysfs::kRoot;
    // Runs `links` links of the dependent chain on the calling thread and returns the nanoseconds
    // they took on the monotonic clock.
    std::function<std::int64_t(std::uint64_t links)> timeChain;
    // Runs `links` links under the calling thread's cycle counter; nothing where the system
    // offers no counter.
    std::function<std::optional<CycleCount>(std::uint64_t links)> countChainCycles;
};

EffectiveClockProbes SystemEffectiveClockProbes(std::filesystem::path sysRoot = sysfs::kRoot);

}  // namespace stovix
