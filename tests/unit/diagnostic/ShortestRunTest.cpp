/*
 * Checks the shortest run that still makes sense for the enabled modules: 1.2 s of preparation
 * plus the slowest enabled pass, multiplied by the number of modules one processor has to take.
 * ShortestSensibleRun also names that slowest module, or none when nothing is enabled.
 */
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/ShortestRun.h"
#include "core/settings/AppSettings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace stovix {
namespace {

// The share is rounded up: 6 modules on 8 processors give 1 each, and on 2 processors 3 each.
TEST(ShortestRunTest, TheSlowestEnabledPassSharedOutAmongTheProcessorsAfterThePreparation)
{
    // A run's pass, per module: its nominal pass slowed down as in a run.
    const double memory = kModuleSlots[7].nominalPassSeconds * ShortestRun::kPassSlowdown;
    const double pi = kModuleSlots[1].nominalPassSeconds * ShortestRun::kPassSlowdown;
    const double prime = kModuleSlots[3].nominalPassSeconds * ShortestRun::kPassSlowdown;
    // The rows with all six modules expect memory to be the slowest; this stops the test early if
    // Pi's nominal time outgrows it.
    ASSERT_GT(memory, pi);
    const struct {
        const char* name;
        std::vector<int> enabled;
        int processors;
        double seconds;
        // Null where the row does not check the name.
        const char* slowest;
    } cases[] = {
        {"all six on two processors: three modules a processor", {0, 1, 2, 3, 7, 9}, 2, 1.2 + memory * 3, nullptr},
        {"all six on eight processors: one each", {0, 1, 2, 3, 7, 9}, 8, 1.2 + memory, nullptr},
        {"two on one processor", {1, 3}, 1, 1.2 + std::max(pi, prime) * 2, nullptr},
        {"memory alone", {7}, 4, 1.2 + memory, "Memory"},
        {"no processors known counts as one", {7}, 0, 1.2 + memory, "Memory"},
        {"slots without a test do not count", {1, 4, 5, 6, 8, 10, 11}, 1, 1.2 + pi, "Calculating Pi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        for (ModuleSettings& module : settings.Modules)
            module.Enabled = 0;
        for (int slot : c.enabled)
            settings.Modules[slot].Enabled = 1;
        const ShortestRun shortest = ShortestSensibleRun(settings, c.processors);
        EXPECT_NEAR(shortest.seconds, c.seconds, 1e-9);
        // Must hold before the name is read through the pointer.
        ASSERT_NE(shortest.slowest, nullptr);
        if (c.slowest) {
            EXPECT_STREQ(shortest.slowest->name, c.slowest);
        }
        for (int slot : c.enabled)  // no enabled module is slower than the one named
            EXPECT_LE(kModuleSlots[slot].nominalPassSeconds, shortest.slowest->nominalPassSeconds);
    }

    AppSettings none;
    for (ModuleSettings& module : none.Modules)
        module.Enabled = 0;
    // With nothing enabled even the preparation is left out, so the result is exactly zero.
    const ShortestRun empty = ShortestSensibleRun(none, 2);
    EXPECT_EQ(empty.slowest, nullptr);
    EXPECT_EQ(empty.seconds, 0.0);
}

}  // namespace
}  // namespace stovix
