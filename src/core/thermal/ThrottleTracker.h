#pragma once

#include "core/thermal/EffectiveClock.h"

#include <optional>
#include <string>

namespace stovix {

// Follows the effective clock and the processor temperature through one diagnostic run and decides
// when the processor is throttling.
//
// The first valid clock fed in is the run's start value. Feed the first sample once the modules
// load the processor (the first tick of the run): measured on an idle machine, a core that boosts
// alone runs faster than all cores under load, and the normal all-core clock would read as
// throttling.
//
// Throttling episode: the clock lies more than 10% below the start value (below 90% of it) on two
// or more ticks in a row. The tick that makes it two returns a note for the event log, once per
// episode; a tick at 90% or more ends the episode, and the next one is noted again.
class ThrottleTracker {
public:
    static constexpr double kThrottleFraction = 0.9;
    static constexpr int kTicksBeforeNote = 2;

    // Forgets everything: a new run starts.
    void Reset();

    // One tick's samples; either may be missing (an invalid clock, no temperature sensor). Returns
    // the note to log when this tick makes a throttling episode known, e.g.
    // "Effective clock 2900 MHz, 16.3% below its start value of 3465 MHz (dependent-chain timing)".
    std::optional<std::string> Tick(const EffectiveClock& clock, std::optional<double> celsius);

    // The clock as a value for the performance graph: percent of the start value, fraction cut
    // off, 0 to 100 (a faster clock shows as 100). 100 while there is no start value or the
    // sample is invalid.
    int GraphPercent(const EffectiveClock& clock) const;

    bool HasClock() const { return m_startMhz > 0.0; }
    double StartMhz() const { return m_startMhz; }
    double MinimumMhz() const { return m_minimumMhz; }
    double EndMhz() const { return m_endMhz; }
    ClockSource Source() const { return m_source; }  // of the start value
    bool Throttling() const { return m_noted; }      // inside a noted episode now
    int Episodes() const { return m_episodes; }      // noted episodes so far
    std::optional<double> MaximumCelsius() const { return m_maximumCelsius; }

private:
    double m_startMhz = 0.0;
    double m_minimumMhz = 0.0;
    double m_endMhz = 0.0;
    ClockSource m_source = ClockSource::None;
    int m_ticksBelow = 0;
    bool m_noted = false;
    int m_episodes = 0;
    std::optional<double> m_maximumCelsius;
};

}  // namespace stovix
