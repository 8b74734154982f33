#pragma once

#include "core/thermal/EffectiveClock.h"

#include <functional>
#include <memory>
#include <optional>

namespace stovix {

// What a diagnostic tick learns of the processor beside the time-stamp clock.
struct ThermalSample {
    EffectiveClock clock;
    std::optional<double> celsius;  // the highest processor temperature; none without sensors
};

// The effective-clock and temperature sample of a tick, split like the clock measurement so the
// user-interface thread never waits for it: Start when the tick begins, Read when its one-second
// clock measurement is done.
class ThermalSampler {
public:
    virtual ~ThermalSampler() = default;
    virtual void Start() = 0;
    // The sample begun by the last Start; nothing when none was begun or it is not done yet.
    virtual std::optional<ThermalSample> Read() = 0;
};

// Takes each sample on a short helper thread of its own: the effective-clock meter times its
// chain there, away from the user-interface thread, and the sensors are read after it. A Start
// while the previous sample is still under way is ignored. `measure` defaults to this machine's
// meter and sensors.
std::unique_ptr<ThermalSampler> MakeThreadThermalSampler(std::function<ThermalSample()> measure = {});

}  // namespace stovix
