#pragma once

namespace stovix {

struct AppSettings;
struct ModuleSlot;

// The shortest testing time in which a run of the modules `settings` enables can finish a whole
// pass of each on `processors` processors: the run's preparation (its reference clock) and the
// slowest module's nominal pass (ModuleSlot::nominalPassSeconds), stretched when more modules than
// processors share them. The passes were measured on one fast machine, so this is a floor, not a
// promise: a run shorter than it can only end with a module short of a pass; on a slower machine
// a run somewhat longer may too.
struct ShortestRun {
    double seconds = 0.0;
    const ModuleSlot* slowest = nullptr;  // null when no module is enabled
    int modules = 0;                      // enabled modules with a test
};

ShortestRun ShortestSensibleRun(const AppSettings& settings, int processors);

}  // namespace stovix
