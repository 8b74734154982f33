/*
 * Obtains a clock figure in MHz from one of three sources. The constructor tries them in order and
 * remembers the first that works; each later measurement uses that one and turns to the timed
 * chain if it yields nothing.
 */
#include "core/thermal/EffectiveClockMeter.h"

#include "platform/CpuFrequencyFiles.h"
#include "platform/DependentChain.h"

#include <algorithm>

namespace stovix {

EffectiveClockMeter::EffectiveClockMeter(EffectiveClockProbes probes) : m_probes(std::move(probes))
{
    // These are real trial measurements, so making a meter can run the chain. The timed chain is
    // only checked for presence.
    if (FromCycleCounter())
        m_source = ClockSource::CycleCounter;
    else if (FromCpufreq())
        m_source = ClockSource::Cpufreq;
    else if (m_probes.timeChain)
        m_source = ClockSource::DependentChain;
}

EffectiveClock EffectiveClockMeter::Measure() const
{
    std::optional<double> mhz;
    if (m_source == ClockSource::CycleCounter)
        mhz = FromCycleCounter();
    else if (m_source == ClockSource::Cpufreq)
        mhz = FromCpufreq();
    // An empty result from the chosen source falls through to the chain.
    if (mhz)
        return {*mhz, m_source};
    if (const std::optional<double> chainMhz = FromChain())
        return {*chainMhz, ClockSource::DependentChain};
    return {};
}

std::optional<double> EffectiveClockMeter::FromCycleCounter() const
{
    if (!m_probes.countChainCycles)
        return std::nullopt;
    std::optional<double> best;
    for (int repeat = 0; repeat < kCounterRepeats; ++repeat) {
        const std::optional<CycleCount> count = m_probes.countChainCycles(kLinksPerRepeat);
        // Also drops the figure of an earlier repeat.
        if (!count)
            return std::nullopt;  // no counter here
        // A counter that never got scheduled (a hybrid processor's other core type) counts nothing.
        if (count->cycles == 0 || count->runningNs <= 0)
            continue;
        // Cycles per nanosecond times 1000 is MHz: 1,050,000 cycles in 300,000 ns give 3500.
        const double mhz = static_cast<double>(count->cycles) * 1000.0 / static_cast<double>(count->runningNs);
        best = std::max(best.value_or(0.0), mhz);
    }
    return best;
}

std::optional<double> EffectiveClockMeter::FromCpufreq() const
{
    const std::vector<std::int64_t> kHz = sysfs::ReadScalingCurrentFrequencies(m_probes.sysRoot);
    if (kHz.empty())
        return std::nullopt;
    // The files' kHz become MHz: 3,500,000 gives 3500.
    return static_cast<double>(*std::max_element(kHz.begin(), kHz.end())) / 1000.0;
}

std::optional<double> EffectiveClockMeter::FromChain() const
{
    if (!m_probes.timeChain)
        return std::nullopt;
    std::optional<double> best;
    for (int repeat = 0; repeat < kChainRepeats; ++repeat) {
        const std::int64_t ns = m_probes.timeChain(kLinksPerRepeat);
        if (ns <= 0)
            continue;
        const double cycles = static_cast<double>(kLinksPerRepeat * chain::kCyclesPerLink);
        const double mhz = cycles * 1000.0 / static_cast<double>(ns);
        best = std::max(best.value_or(0.0), mhz);
    }
    // Stays empty when no repeat gave a positive time.
    return best;
}

}  // namespace stovix
