/*
 * Turns a clock source into its display name; None, or a value outside the enum, gives an empty
 * string.
 */
#include "core/thermal/EffectiveClock.h"

namespace stovix {

std::string ClockSourceText(ClockSource source)
{
    switch (source) {
    case ClockSource::CycleCounter: return "cycle counter";
    case ClockSource::Cpufreq: return "cpufreq";
    case ClockSource::DependentChain: return "dependent-chain timing";
    case ClockSource::None: break;
    }
    return {};
}

}  // namespace stovix
