/*
 * Checks which source the clock meter chooses and what figure each one yields, with scripted
 * probes in place of the hardware. A fixture supplies the chain timer and the cycle counter from
 * queues and cpufreq from a fake /sys folder. Tests set up the sources, build a meter, which
 * settles on one, then script answers and measure. A measurement names the source that really gave
 * its figure, which can differ from the chosen one after a fallback.
 */
#include "FakeSysfs.h"
#include "core/thermal/EffectiveClockMeter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace stovix {
namespace {

constexpr std::uint64_t kLinks = EffectiveClockMeter::kLinksPerRepeat;

// Nanoseconds one repeat of the chain takes at `mhz` (one cycle per link).
std::int64_t ChainNs(double mhz)
{
    // The cast drops the fraction: 2^20 links at 3000 MHz take 349525.3 ns and become 349525,
    // which converts back to slightly over 3000. Tests therefore compare through ChainMhz or allow
    // 0.01 MHz.
    return static_cast<std::int64_t>(static_cast<double>(kLinks) * 1000.0 / mhz);
}

double ChainMhz(std::int64_t ns)
{
    return static_cast<double>(kLinks) * 1000.0 / static_cast<double>(ns);
}

// The meter's seams with scripted answers; what was asked is recorded.
class MeterFixture : public ::testing::Test {
protected:
    // The lambdas hold the fixture's this, so a test can change the scripts after building its
    // meter, and the meter must not be used once the fixture is gone.
    EffectiveClockProbes Probes()
    {
        EffectiveClockProbes probes;
        probes.sysRoot = sys.Root();
        probes.timeChain = [this](std::uint64_t links) {
            chainLinks.push_back(links);
            // An empty script answers like a 3000 MHz machine, so calls a test does not care about
            // still succeed.
            if (chainNs.empty())
                return ChainNs(3000.0);
            const std::int64_t ns = chainNs.front();
            chainNs.pop_front();
            return ns;
        };
        probes.countChainCycles = [this](std::uint64_t) -> std::optional<CycleCount> {
            ++counterCalls;
            // No value means there is no counter. A count of zero means something else: the
            // counter exists but did not run.
            if (!counterPresent)
                return std::nullopt;
            // Cycles come first, then nanoseconds: 3 000 000 cycles in 1 ms make 3000 MHz.
            if (counts.empty())
                return CycleCount{3'000'000, 1'000'000};
            const CycleCount count = counts.front();
            counts.pop_front();
            return count;
        };
        return probes;
    }

    test::FakeSysfs sys;
    std::deque<std::int64_t> chainNs;
    std::vector<std::uint64_t> chainLinks;
    bool counterPresent = false;
    std::deque<CycleCount> counts;
    int counterCalls = 0;
};

TEST_F(MeterFixture, PrefersTheCycleCounterThenCpufreqThenTheChain)
{
    struct Case {
        bool counter;
        bool cpufreq;
        ClockSource expected;
    };
    const Case cases[] = {
        {true, true, ClockSource::CycleCounter},
        {true, false, ClockSource::CycleCounter},
        {false, true, ClockSource::Cpufreq},
        {false, false, ClockSource::DependentChain},
    };
    // The flag and the files outlast a case, so each case sets both, and the removal clears what
    // an earlier case wrote. The meter comes after that, because its choice is made once and kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(ClockSourceText(c.expected));
        counterPresent = c.counter;
        if (c.cpufreq)
            sys.CpuFrequency(0, "2200000");
        else
            sys.Remove("devices");
        const EffectiveClockMeter meter(Probes());
        EXPECT_EQ(meter.Source(), c.expected);
        const EffectiveClock clock = meter.Measure();
        EXPECT_TRUE(clock.IsValid());
        EXPECT_EQ(clock.source, c.expected);
    }
}

TEST_F(MeterFixture, ChainKeepsTheFastestRepeatSoAPreemptedOneDoesNotCount)
{
    const EffectiveClockMeter meter(Probes());
    ASSERT_EQ(meter.Source(), ClockSource::DependentChain);
    // Forgets any timing done while the source was chosen, so the last check sees the calls of
    // Measure alone.
    chainLinks.clear();
    // The second repeat lost the processor for a while; one repeat answered nonsense.
    chainNs = {ChainNs(3400.0), ChainNs(900.0), ChainNs(3500.0), 0, ChainNs(3450.0)};

    // The fastest repeat is the shortest positive time, 299593 ns for 3500 MHz. The 0 must be
    // dropped first, or it would pass for the shortest.
    const EffectiveClock clock = meter.Measure();
    EXPECT_EQ(clock.source, ClockSource::DependentChain);
    EXPECT_DOUBLE_EQ(clock.mhz, ChainMhz(ChainNs(3500.0)));
    EXPECT_EQ(chainLinks, std::vector<std::uint64_t>(EffectiveClockMeter::kChainRepeats, kLinks));
}

TEST_F(MeterFixture, ChainFigureIsLinksPerMicrosecond)
{
    const EffectiveClockMeter meter(Probes());
    chainNs.assign(EffectiveClockMeter::kChainRepeats, 524'288);  // 2^20 links in 2^19 ns: 2 per ns
    EXPECT_DOUBLE_EQ(meter.Measure().mhz, 2000.0);
}

TEST_F(MeterFixture, CpufreqGivesTheFastestProcessorInMhzAndSkipsWhatIsNoFigure)
{
    // The files hold kHz, so 3450000 is 3450 MHz. Text and zero are passed over without spoiling
    // the other processors' figures.
    sys.CpuFrequency(0, "1200000");
    sys.CpuFrequency(1, "3450000");
    sys.CpuFrequency(2, "not a number");
    sys.CpuFrequency(3, "0");
    sys.CpuFrequency(12, "2100500");
    // Both decoys would read as 9000 MHz and win the maximum if the folder's name were matched on
    // cpu without a number after it.
    sys.Write("devices/system/cpu/cpuidle/cpufreq/scaling_cur_freq", "9000000");  // not a processor
    sys.Write("devices/system/cpu/cpufreq/scaling_cur_freq", "9000000");

    const EffectiveClockMeter meter(Probes());
    ASSERT_EQ(meter.Source(), ClockSource::Cpufreq);
    const EffectiveClock clock = meter.Measure();
    EXPECT_EQ(clock.source, ClockSource::Cpufreq);
    EXPECT_DOUBLE_EQ(clock.mhz, 3450.0);

    // Processor 12 now leads, which also shows that numbers of two digits are found.
    sys.CpuFrequency(12, "3600000");  // read anew at every measurement
    EXPECT_DOUBLE_EQ(meter.Measure().mhz, 3600.0);
    EXPECT_TRUE(chainLinks.empty());  // cpufreq costs no work
}

TEST_F(MeterFixture, CpufreqThatVanishesFallsBackToTheChainAndSaysSo)
{
    sys.CpuFrequency(0, "2400000");
    const EffectiveClockMeter meter(Probes());
    ASSERT_EQ(meter.Source(), ClockSource::Cpufreq);

    sys.Remove("devices");
    chainNs.assign(EffectiveClockMeter::kChainRepeats, ChainNs(2800.0));
    const EffectiveClock clock = meter.Measure();
    EXPECT_EQ(clock.source, ClockSource::DependentChain);
    EXPECT_NEAR(clock.mhz, 2800.0, 0.01);
    EXPECT_EQ(meter.Source(), ClockSource::Cpufreq);  // the chosen source stays
}

TEST_F(MeterFixture, CycleCounterGivesCyclesPerCountedMicrosecond)
{
    counterPresent = true;
    // Built before the counts are scripted, since choosing a source may itself draw on the counter
    // and use up entries meant for Measure.
    const EffectiveClockMeter meter(Probes());
    ASSERT_EQ(meter.Source(), ClockSource::CycleCounter);
    // A repeat that the counter never counted (scheduled on a core type it does not cover) is
    // passed over; the other gives 3 210 000 cycles in 1 ms.
    counts = {{0, 0}, {3'210'000, 1'000'000}};
    const EffectiveClock clock = meter.Measure();
    EXPECT_EQ(clock.source, ClockSource::CycleCounter);
    EXPECT_DOUBLE_EQ(clock.mhz, 3210.0);
    EXPECT_TRUE(chainLinks.empty());
}

TEST_F(MeterFixture, ACounterThatNeverCountsIsNotChosen)
{
    counterPresent = true;
    // Scripted before the meter is built, unlike above: these zeros are for the choice itself.
    // Once they ran out, the fixture would answer with a valid 3000 MHz.
    counts.assign(EffectiveClockMeter::kCounterRepeats, CycleCount{0, 0});
    sys.CpuFrequency(0, "2000000");
    EXPECT_EQ(EffectiveClockMeter(Probes()).Source(), ClockSource::Cpufreq);
}

TEST_F(MeterFixture, CounterThatStopsAnsweringFallsBackToTheChain)
{
    counterPresent = true;
    const EffectiveClockMeter meter(Probes());
    ASSERT_EQ(meter.Source(), ClockSource::CycleCounter);
    // No cpufreq file was written in this test, so the chain is the one source left.
    counterPresent = false;
    chainNs.assign(EffectiveClockMeter::kChainRepeats, ChainNs(1600.0));
    const EffectiveClock clock = meter.Measure();
    EXPECT_EQ(clock.source, ClockSource::DependentChain);
    EXPECT_NEAR(clock.mhz, 1600.0, 0.01);
}

TEST(EffectiveClockMeter, WithNoSourceAtAllThereIsNoFigure)
{
    test::FakeSysfs sys;
    EffectiveClockProbes probes;
    // Neither probe function is assigned and the folder is empty. Measure may still be called and
    // returns an invalid clock.
    probes.sysRoot = sys.Root();
    const EffectiveClockMeter meter(probes);
    EXPECT_EQ(meter.Source(), ClockSource::None);
    const EffectiveClock clock = meter.Measure();
    EXPECT_FALSE(clock.IsValid());
    EXPECT_EQ(clock.source, ClockSource::None);
}

}  // namespace
}  // namespace stovix
