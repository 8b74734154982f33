/*
 * Turns the clock samples of a run into throttling episodes and a graph value. The first valid
 * clock becomes the reference that Tick() and GraphPercent() compare with, and it stays until
 * Reset() puts a fresh object in place.
 */
#include "core/thermal/ThrottleTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stovix {
namespace {

std::string ThrottleNote(double mhz, double startMhz, ClockSource source)
{
    char text[160];
    std::snprintf(text, sizeof text, "Effective clock %.0f MHz, %.1f%% below its start value of %.0f MHz (%s)", mhz,
                  (1.0 - mhz / startMhz) * 100.0, startMhz, ClockSourceText(source).c_str());
    return text;
}

}  // namespace

void ThrottleTracker::Reset()
{
    *this = ThrottleTracker();
}

std::optional<std::string> ThrottleTracker::Tick(const EffectiveClock& clock, std::optional<double> celsius)
{
    if (celsius)
        m_maximumCelsius = std::max(m_maximumCelsius.value_or(*celsius), *celsius);
    // The temperature above counts even without a clock. An invalid clock leaves the row of low
    // ticks as it was, neither longer nor broken.
    if (!clock.IsValid())
        return std::nullopt;

    if (!HasClock()) {
        m_startMhz = m_minimumMhz = clock.mhz;
        m_source = clock.source;
    }
    m_minimumMhz = std::min(m_minimumMhz, clock.mhz);
    m_endMhz = clock.mhz;

    // With a start of 3000 MHz the limit is 2700: 2800 clears the row, 2600 adds to it.
    if (clock.mhz >= m_startMhz * kThrottleFraction) {
        m_ticksBelow = 0;
        m_noted = false;
        return std::nullopt;
    }
    if (++m_ticksBelow < kTicksBeforeNote || m_noted)
        return std::nullopt;
    m_noted = true;
    ++m_episodes;
    return ThrottleNote(clock.mhz, m_startMhz, clock.source);
}

int ThrottleTracker::GraphPercent(const EffectiveClock& clock) const
{
    if (!HasClock() || !clock.IsValid())
        return 100;
    // Cutting off keeps 2999 of 3000 MHz at 99 instead of showing a full 100.
    const double percent = std::floor(clock.mhz / m_startMhz * 100.0);
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace stovix
