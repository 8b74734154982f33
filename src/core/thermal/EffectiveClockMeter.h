#pragma once

#include "core/thermal/EffectiveClock.h"
#include "core/thermal/EffectiveClockProbes.h"

#include <optional>

namespace stovix {

// Measures the effective clock without privileges, from the best source the system offers:
//
// 1. the calling thread's hardware cycle counter: cycles per counted nanosecond over a short
//    dependent chain (the fastest of kCounterRepeats);
// 2. cpufreq's current clock of the processors, the fastest of them (no work at all);
// 3. the dependent chain itself, timed on the monotonic clock: its links take one cycle each, so
//    links per microsecond are MHz. The fastest of kChainRepeats short repeats is kept, so a repeat
//    in which the thread was preempted does not count.
//
// The source is chosen once, when the meter is made. A measurement whose source fails later
// (a counter that stops answering, cpufreq files that vanish) falls back to the chain and says so.
// One measurement runs on the calling thread: kChainRepeats × kLinksPerRepeat links, about 1.5 ms
// at 3.5 GHz and 7 ms at 800 MHz; the cycle counter runs fewer, cpufreq none.
class EffectiveClockMeter {
public:
    static constexpr std::uint64_t kLinksPerRepeat = 1u << 20;  // 0.3 ms at 3.5 GHz
    static constexpr int kChainRepeats = 5;
    static constexpr int kCounterRepeats = 2;

    explicit EffectiveClockMeter(EffectiveClockProbes probes = SystemEffectiveClockProbes());

    ClockSource Source() const { return m_source; }

    // The core's clock now, in MHz, with the source it came from.
    EffectiveClock Measure() const;

private:
    std::optional<double> FromCycleCounter() const;
    std::optional<double> FromCpufreq() const;
    std::optional<double> FromChain() const;

    EffectiveClockProbes m_probes;
    ClockSource m_source = ClockSource::None;
};

}  // namespace stovix
