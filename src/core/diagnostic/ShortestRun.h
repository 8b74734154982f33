#pragma once

namespace stovix {

struct AppSettings;
struct ModuleSlot;

// The shortest testing time in which a run of the modules `settings` enables can finish a whole
// pass of each on `processors` processors: the run's preparation (its reference clock) and the
// slowest module's nominal pass (ModuleSlot::nominalPassSeconds), stretched when more modules than
// processors share them and by kPassSlowdown. The passes were measured on one fast machine, so
// this is a floor, not a promise: a run shorter than it can only end with a module short of a
// pass; on a slower or busier machine a run somewhat longer may too.
struct ShortestRun {
    // In a run a pass takes longer than its processor time and share of the processors give: the
    // modules contend for memory and caches as well. Measured on a two-core virtual machine, a
    // burn-in run (six modules) finished its first Memory and Quick Sort passes after 6 to 9
    // seconds, where 1.5 processor seconds shared three ways give 4.5.
    static constexpr double kPassSlowdown = 2.0;

    double seconds = 0.0;
    const ModuleSlot* slowest = nullptr;  // null when no module is enabled
    int modules = 0;                      // enabled modules with a test
};

ShortestRun ShortestSensibleRun(const AppSettings& settings, int processors);

}  // namespace stovix
