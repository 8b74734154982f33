#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace stovix::test {

// A folder laid out like /sys: files are written with the text given (and a line end, as the
// kernel writes them).
class FakeSysfs {
public:
    const std::filesystem::path& Root() const { return m_dir.Path(); }

    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text << '\n';
    }

    void Remove(const std::string& relative) const { std::filesystem::remove_all(m_dir.Path() / relative); }

    void CpuFrequency(int cpu, const std::string& kHz) const
    {
        Write("devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/scaling_cur_freq", kHz);
    }

    // hwmon<chip> with its name and one input (and its label, when given).
    void HwmonInput(int chip, const std::string& name, int input, const std::string& milliCelsius,
                    const std::string& label = {}) const
    {
        const std::string folder = "class/hwmon/hwmon" + std::to_string(chip) + "/";
        Write(folder + "name", name);
        Write(folder + "temp" + std::to_string(input) + "_input", milliCelsius);
        if (!label.empty())
            Write(folder + "temp" + std::to_string(input) + "_label", label);
    }

    void ThermalZone(int zone, const std::string& type, const std::string& milliCelsius) const
    {
        const std::string folder = "class/thermal/thermal_zone" + std::to_string(zone) + "/";
        Write(folder + "type", type);
        Write(folder + "temp", milliCelsius);
    }

private:
    TempDir m_dir;
};

}  // namespace stovix::test
