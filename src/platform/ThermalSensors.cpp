/*
 * The first pass reads a chip's name once and shares it among that chip's inputs; the second takes
 * one value per zone. Both append to the same list.
 */
#include "platform/ThermalSensors.h"

namespace stovix::sysfs {

std::vector<ThermalReading> ReadThermalSensors(const std::filesystem::path& root)
{
    std::vector<ThermalReading> readings;
    for (const auto& [number, chip] : NumberedEntries(root / "class/hwmon", "hwmon")) {
        const std::string name = ReadLine(chip / "name").value_or(std::string());
        for (const auto& [input, file] : NumberedEntries(chip, "temp", "_input")) {
            // The value alone decides whether a reading is made; a missing name or label becomes
            // empty text.
            const std::optional<std::int64_t> value = ReadInteger(file);
            if (!value)
                continue;
            // Looked up by the input's own number: temp3_input goes with temp3_label.
            const std::string label =
                ReadLine(chip / ("temp" + std::to_string(input) + "_label")).value_or(std::string());
            readings.push_back({ThermalReading::Kind::Hwmon, name, label, *value, file});
        }
    }
    for (const auto& [number, zone] : NumberedEntries(root / "class/thermal", "thermal_zone")) {
        const std::optional<std::int64_t> value = ReadInteger(zone / "temp");
        if (!value)
            continue;
        readings.push_back({ThermalReading::Kind::ThermalZone, ReadLine(zone / "type").value_or(std::string()),
                            std::string(), *value, zone / "temp"});
    }
    return readings;
}

}  // namespace stovix::sysfs
