#pragma once

#include "platform/ThermalSensors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stovix {

// The processor's temperature as the system publishes it.
struct CpuTemperature {
    double celsius = 0.0;
    std::string sensor;  // "k10temp Tctl", "coretemp Package id 0", "x86_pkg_temp"
};

// Whether a reading is the temperature of the processor's package or of its cores:
// - an hwmon input labelled Package…, Physical id…, Core…, Tctl, Tdie or Tccd…;
// - an unlabelled input of a processor's own chip (coretemp, k8temp, k10temp, zenpower, via_cputemp);
// - a thermal zone of type x86_pkg_temp or a type starting with "cpu" (cpu-thermal, cpu_thermal).
// Board, disk and graphics sensors (acpitz, nvme, amdgpu) are not.
bool IsProcessorSensor(const sysfs::ThermalReading& reading);

// The highest processor temperature among `readings`; nothing when none of them is the
// processor's. Readings outside -40 to 150 °C are a sensor's error codes, not temperatures, and
// are passed over.
std::optional<CpuTemperature> HighestCpuTemperature(const std::vector<sysfs::ThermalReading>& readings);

// The highest processor temperature now, read from hwmon and the thermal zones under `root`;
// nothing where the system publishes none (as in most virtual machines).
std::optional<CpuTemperature> ReadCpuTemperature(const std::filesystem::path& root = sysfs::kRoot);

}  // namespace stovix
