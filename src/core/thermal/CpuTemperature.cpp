/*
 * Picks the processor's temperature out of a list of sensor readings. Each reading is first
 * classified by its kind, label and chip, then checked against a plausible range, and the hottest
 * one left is converted to degrees with a readable name. Reading the system only adds the step
 * that fetches the list.
 */
#include "core/thermal/CpuTemperature.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace stovix {
namespace {

constexpr std::int64_t kLowestMilliCelsius = -40'000;
constexpr std::int64_t kHighestMilliCelsius = 150'000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test keeps std::equal inside `text`; the casts are needed because std::tolower is
    // undefined for negative char values.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// hwmon labels of the package and its cores (prefixes, any case).
constexpr std::array<std::string_view, 6> kProcessorLabels = {"Package", "Physical id", "Core", "Tctl", "Tdie", "Tccd"};
// Chips that measure the processor only; their unlabelled inputs count too.
constexpr std::array<std::string_view, 5> kProcessorChips = {"coretemp", "k8temp", "k10temp", "zenpower",
                                                             "via_cputemp"};

std::string SensorName(const sysfs::ThermalReading& reading)
{
    return reading.label.empty() ? reading.chip : reading.chip + " " + reading.label;
}

}  // namespace

bool IsProcessorSensor(const sysfs::ThermalReading& reading)
{
    // For a thermal zone the zone's type is looked up in `chip`, and any label is ignored.
    if (reading.kind == sysfs::ThermalReading::Kind::ThermalZone)
        return reading.chip == "x86_pkg_temp" || StartsWithNoCase(reading.chip, "cpu");
    // A label decides alone: an unknown one is refused even on a chip listed above.
    if (!reading.label.empty())
        return std::any_of(kProcessorLabels.begin(), kProcessorLabels.end(),
                           [&](std::string_view label) { return StartsWithNoCase(reading.label, label); });
    return std::find(kProcessorChips.begin(), kProcessorChips.end(), reading.chip) != kProcessorChips.end();
}

std::optional<CpuTemperature> HighestCpuTemperature(const std::vector<sysfs::ThermalReading>& readings)
{
    const sysfs::ThermalReading* highest = nullptr;
    for (const sysfs::ThermalReading& reading : readings) {
        if (!IsProcessorSensor(reading) || reading.milliCelsius < kLowestMilliCelsius ||
            reading.milliCelsius > kHighestMilliCelsius)
            continue;
        // On a tie the earlier reading stays.
        if (!highest || reading.milliCelsius > highest->milliCelsius)
            highest = &reading;
    }
    if (!highest)
        return std::nullopt;
    // Thousandths of a degree become degrees: 45125 gives 45.125.
    return CpuTemperature{static_cast<double>(highest->milliCelsius) / 1000.0, SensorName(*highest)};
}

std::optional<CpuTemperature> ReadCpuTemperature(const std::filesystem::path& root)
{
    return HighestCpuTemperature(sysfs::ReadThermalSensors(root));
}

}  // namespace stovix
