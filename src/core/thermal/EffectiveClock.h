#pragma once

#include <string>

namespace stovix {

// Where an effective-clock figure came from, best first.
enum class ClockSource {
    None,            // no figure
    CycleCounter,    // the thread's hardware cycle counter over a stretch of work
    Cpufreq,         // the kernel's current clock of the processors (the fastest of them)
    DependentChain,  // a chain of dependent one-cycle operations timed on the monotonic clock
};

// "cycle counter", "cpufreq", "dependent-chain timing"; empty for None.
std::string ClockSourceText(ClockSource source);

// The clock a core actually runs at now, in MHz, unlike the time-stamp counter, which ticks at one
// fixed rate on current processors whatever the core does.
struct EffectiveClock {
    double mhz = 0.0;
    ClockSource source = ClockSource::None;

    bool IsValid() const { return source != ClockSource::None && mhz > 0.0; }
};

}  // namespace stovix
