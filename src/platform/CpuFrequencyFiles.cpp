/*
 * Gathers processor clocks from sysfs by walking the numbered cpu folders and keeping each value
 * that reads as a positive integer.
 */
#include "platform/CpuFrequencyFiles.h"

namespace stovix::sysfs {

std::vector<std::int64_t> ReadScalingCurrentFrequencies(const std::filesystem::path& root)
{
    std::vector<std::int64_t> frequencies;
    for (const auto& [number, folder] : NumberedEntries(root / "devices/system/cpu", "cpu")) {
        const std::optional<std::int64_t> kHz = ReadInteger(folder / "cpufreq/scaling_cur_freq");
        // A skipped processor leaves no gap, so an index into the result is not a processor
        // number.
        if (kHz && *kHz > 0)
            frequencies.push_back(*kHz);
    }
    return frequencies;
}

}  // namespace stovix::sysfs
