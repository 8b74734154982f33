/*
 * Estimates the shortest useful run from the slowest enabled module, the number of modules per
 * processor and the time spent preparing.
 */
#include "core/diagnostic/ShortestRun.h"

#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/settings/AppSettings.h"

#include <algorithm>

namespace stovix {

ShortestRun ShortestSensibleRun(const AppSettings& settings, int processors)
{
    ShortestRun shortest;
    for (int slot : kTestedSlots) {
        if (settings.Modules[slot].Enabled == 0)
            continue;
        ++shortest.modules;
        const ModuleSlot& row = kModuleSlots[slot];
        // The strict comparison keeps the first of equally slow modules.
        if (!shortest.slowest || row.nominalPassSeconds > shortest.slowest->nominalPassSeconds)
            shortest.slowest = &row;
    }
    if (!shortest.slowest)
        return shortest;
    // The modules start once the reference clock has been measured.
    constexpr double kPreparation = (2 * DiagnosticController::kSettleMs + DiagnosticController::kMeasureMs) / 1000.0;
    // Six modules on two processors give 3.0, so a nominal 1.5 seconds becomes 1.5 * 3.0 * 2.0 = 9
    // seconds plus preparation; one module on four processors stays at 1.0.
    const double sharing = std::max(1.0, static_cast<double>(shortest.modules) / std::max(1, processors));
    shortest.seconds = kPreparation + shortest.slowest->nominalPassSeconds * sharing * ShortestRun::kPassSlowdown;
    return shortest;
}

}  // namespace stovix
