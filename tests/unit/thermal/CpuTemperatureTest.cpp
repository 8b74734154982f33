/*
 * Checks how a processor temperature is picked from a folder laid out like /sys. One test sorts
 * single readings by kind, chip and label; the others fill a temporary folder, read it through its
 * root and expect the hottest processor sensor, by value and name, or no value at all. The
 * machine's own sensors play no part.
 */
#include "FakeSysfs.h"
#include "core/thermal/CpuTemperature.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

using sysfs::ThermalReading;

TEST(CpuTemperature, TellsProcessorSensorsFromTheRest)
{
    struct Case {
        ThermalReading::Kind kind;
        const char* chip;
        const char* label;
        bool processor;
    };
    const auto hwmon = ThermalReading::Kind::Hwmon;
    const auto zone = ThermalReading::Kind::ThermalZone;
    // An empty label is no ground for refusal, as k10temp and k8temp show, and acpitz is refused
    // under both kinds.
    const Case cases[] = {
        {hwmon, "coretemp", "Package id 0", true},
        {hwmon, "coretemp", "Core 3", true},
        {hwmon, "coretemp", "Physical id 0", true},  // older kernels' package label
        {hwmon, "k10temp", "Tctl", true},
        {hwmon, "k10temp", "Tdie", true},
        {hwmon, "k10temp", "Tccd1", true},
        {hwmon, "k10temp", "", true},  // older kernels leave k10temp's input unlabelled
        {hwmon, "k8temp", "", true},
        {hwmon, "zenpower", "tctl", true},
        {hwmon, "nvme", "Composite", false},
        {hwmon, "amdgpu", "edge", false},
        {hwmon, "acpitz", "", false},
        {hwmon, "nct6775", "SYSTIN", false},
        {zone, "x86_pkg_temp", "", true},
        {zone, "cpu-thermal", "", true},
        {zone, "acpitz", "", false},
        {zone, "iwlwifi_1", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.label);
        // The number is the same in every case, so the verdict hangs on kind, chip and label.
        EXPECT_EQ(IsProcessorSensor({c.kind, c.chip, c.label, 50'000, {}}), c.processor);
    }
}

TEST(CpuTemperature, PicksTheHighestProcessorSensorFromTheSystemFolder)
{
    // The files hold thousandths of a degree. The nvme, amdgpu and acpitz values all exceed the
    // expected 66.5, so a sensor wrongly let in would change the maximum.
    test::FakeSysfs sys;
    sys.HwmonInput(0, "nvme", 1, "74850", "Composite");  // hotter, but a disk
    sys.HwmonInput(1, "k10temp", 1, "61250", "Tctl");
    sys.HwmonInput(1, "k10temp", 3, "66500", "Tccd1");
    sys.HwmonInput(1, "k10temp", 4, "", "Tccd2");  // a sensor answering nothing
    sys.HwmonInput(2, "amdgpu", 1, "80000", "edge");
    sys.ThermalZone(0, "acpitz", "90000");
    sys.ThermalZone(1, "x86_pkg_temp", "64000");

    std::optional<CpuTemperature> temperature = ReadCpuTemperature(sys.Root());
    ASSERT_TRUE(temperature.has_value());
    EXPECT_DOUBLE_EQ(temperature->celsius, 66.5);
    // A hwmon sensor is named by chip and label with a space between; the unlabelled zone below by
    // its type alone.
    EXPECT_EQ(temperature->sensor, "k10temp Tccd1");

    // The rewrite lifts the zone from 64 to 70.125, past the 66.5 of Tccd1, so the winner changes
    // as well as the figure.
    sys.ThermalZone(1, "x86_pkg_temp", "70125");  // read anew each time
    temperature = ReadCpuTemperature(sys.Root());
    ASSERT_TRUE(temperature.has_value());
    EXPECT_DOUBLE_EQ(temperature->celsius, 70.125);
    EXPECT_EQ(temperature->sensor, "x86_pkg_temp");
}

TEST(CpuTemperature, PassesOverErrorCodesThatAreNoTemperature)
{
    // Read as temperatures these would be 255 and -128 degrees. The 255 would win the maximum, so
    // it has to go before the comparison.
    test::FakeSysfs sys;
    sys.HwmonInput(0, "coretemp", 1, "255000", "Package id 0");
    sys.HwmonInput(0, "coretemp", 2, "-128000", "Core 0");
    sys.HwmonInput(0, "coretemp", 3, "48000", "Core 1");
    const std::optional<CpuTemperature> temperature = ReadCpuTemperature(sys.Root());
    ASSERT_TRUE(temperature.has_value());
    EXPECT_DOUBLE_EQ(temperature->celsius, 48.0);
    EXPECT_EQ(temperature->sensor, "coretemp Core 1");
}

TEST(CpuTemperature, AbsentWhereTheSystemPublishesNoProcessorTemperature)
{
    test::FakeSysfs sys;
    EXPECT_FALSE(ReadCpuTemperature(sys.Root()).has_value());  // no hwmon, no thermal folder
    EXPECT_FALSE(ReadCpuTemperature(sys.Root() / "missing").has_value());
    // Both folders now exist and hold readable values, yet none belongs to a processor, so the
    // answer stays empty.
    sys.HwmonInput(0, "nvme", 1, "41000", "Composite");
    sys.ThermalZone(0, "acpitz", "27800");
    EXPECT_FALSE(ReadCpuTemperature(sys.Root()).has_value());
}

}  // namespace
}  // namespace stovix
