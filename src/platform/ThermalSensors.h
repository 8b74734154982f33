#pragma once

#include "platform/SysfsFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stovix::sysfs {

// One temperature the system publishes, as read; which of them belong to the processor is
// decided above this layer.
struct ThermalReading {
    enum class Kind { Hwmon, ThermalZone };
    Kind kind = Kind::Hwmon;
    std::string chip;   // hwmon: the chip's `name` (coretemp, k10temp); zone: its `type`
    std::string label;  // hwmon: temp<N>_label, empty when the input has none; zone: empty
    std::int64_t milliCelsius = 0;
    std::filesystem::path file;  // where the value was read
};

// Every readable temperature under <root>/class/hwmon/hwmon<N>/temp<M>_input (with the chip's
// name and the input's label) and <root>/class/thermal/thermal_zone<N>/temp (with the zone's type),
// hwmon first, each in number order. Inputs that cannot be read now (a sensor answering with an
// error) are left out.
std::vector<ThermalReading> ReadThermalSensors(const std::filesystem::path& root = kRoot);

}  // namespace stovix::sysfs
