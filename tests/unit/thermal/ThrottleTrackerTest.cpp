/*
 * Feeds the throttle tracker hand-made clocks tick by tick and checks its episodes, notes, kept
 * figures and graph percentages. The first valid clock becomes the start value that later ones are
 * measured against. A second low tick, with no recovery since the first, opens an episode and
 * returns its one note; a recovery makes the next episode possible.
 */
#include "core/thermal/ThrottleTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace stovix {
namespace {

EffectiveClock Chain(double mhz)
{
    return {mhz, ClockSource::DependentChain};
}

// Feeds one clock per tick (no temperatures) and returns the ticks (0-based) that returned a note.
std::vector<int> NotedTicks(ThrottleTracker& tracker, const std::vector<double>& mhz)
{
    std::vector<int> noted;
    for (std::size_t tick = 0; tick < mhz.size(); ++tick)
        if (tracker.Tick(Chain(mhz[tick]), std::nullopt))
            noted.push_back(static_cast<int>(tick));
    return noted;
}

TEST(ThrottleTracker, NotesAnEpisodeOnceAfterMoreThanOneTickBelowNinetyPercent)
{
    struct Case {
        const char* name;
        std::vector<double> mhz;  // the first is the start value
        std::vector<int> noted;
    };
    // With a start of 3000 the limit is 2700. In the recovery case ticks 1 and 2 are low and tick
    // 2 notes; 2950 at tick 4 ends the episode, and ticks 5 and 6 open another, hence 2 and 6.
    const Case cases[] = {
        {"steady", {3000, 3000, 2950, 3010}, {}},
        {"one tick below is no episode", {3000, 2500, 3000, 2500, 3000}, {}},
        {"second tick below notes", {3000, 2600, 2600}, {2}},
        {"one note however long it lasts", {3000, 2600, 2600, 2500, 2400, 2600}, {2}},
        {"recovery ends the episode", {3000, 2600, 2600, 2600, 2950, 2600, 2600}, {2, 6}},
        {"exactly ninety percent is not below", {3000, 2700, 2700, 2700}, {}},
        {"just under ninety percent is", {3000, 2699.9, 2699.9}, {2}},
        {"a faster clock is fine", {3000, 3500, 3600}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker for each case, since the start value would carry over.
        ThrottleTracker tracker;
        EXPECT_EQ(NotedTicks(tracker, c.mhz), c.noted);
        EXPECT_EQ(tracker.Episodes(), static_cast<int>(c.noted.size()));
    }
}

TEST(ThrottleTracker, NoteCarriesTheFigureTheStartValueAndTheSource)
{
    ThrottleTracker tracker;
    tracker.Tick({3465.0, ClockSource::Cpufreq}, std::nullopt);
    // Ninety percent of 3465 is 3118.5, so this is the first low tick and the next one notes. The
    // drop is 565 of 3465, or 16.3%.
    EXPECT_FALSE(tracker.Tick({3000.0, ClockSource::Cpufreq}, std::nullopt));
    const std::optional<std::string> note = tracker.Tick({2900.0, ClockSource::Cpufreq}, std::nullopt);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(*note, "Effective clock 2900 MHz, 16.3% below its start value of 3465 MHz (cpufreq)");
    EXPECT_TRUE(tracker.Throttling());
}

TEST(ThrottleTracker, KeepsStartMinimumEndSourceAndHottestTemperature)
{
    ThrottleTracker tracker;
    EXPECT_FALSE(tracker.HasClock());
    EXPECT_FALSE(tracker.MaximumCelsius().has_value());

    tracker.Tick({}, 55.0);  // no clock yet: the start is the first valid one
    tracker.Tick({3400.0, ClockSource::CycleCounter}, 61.5);
    tracker.Tick({3100.0, ClockSource::CycleCounter}, std::nullopt);
    // Without a valid clock the start, minimum and end stay as they are, but the 78 degrees still
    // counts and becomes the maximum.
    tracker.Tick({}, 78.0);
    tracker.Tick({3300.0, ClockSource::DependentChain}, 70.0);

    EXPECT_TRUE(tracker.HasClock());
    EXPECT_DOUBLE_EQ(tracker.StartMhz(), 3400.0);
    EXPECT_DOUBLE_EQ(tracker.MinimumMhz(), 3100.0);
    EXPECT_DOUBLE_EQ(tracker.EndMhz(), 3300.0);
    // The last clock came from the chain, yet the source reported is still that of the start
    // value.
    EXPECT_EQ(tracker.Source(), ClockSource::CycleCounter);
    EXPECT_EQ(tracker.MaximumCelsius(), 78.0);

    tracker.Reset();
    EXPECT_FALSE(tracker.HasClock());
    EXPECT_FALSE(tracker.MaximumCelsius().has_value());
    EXPECT_EQ(tracker.Episodes(), 0);
}

TEST(ThrottleTracker, InvalidSamplesNeitherStartNorEndAnEpisode)
{
    ThrottleTracker tracker;
    // One low tick, then an invalid one, then another low one. The gap neither counts as low nor
    // clears the first, so the third call below notes.
    EXPECT_EQ(NotedTicks(tracker, {3000, 2600}), std::vector<int>{});
    EXPECT_FALSE(tracker.Tick({}, std::nullopt));
    EXPECT_TRUE(tracker.Tick(Chain(2600), std::nullopt));
}

TEST(ThrottleTracker, GraphPercentOfTheStartValue)
{
    ThrottleTracker tracker;
    // Asking does not feed the tracker: had 1000 become the start value, 2999 would give 100
    // further down.
    EXPECT_EQ(tracker.GraphPercent(Chain(1000)), 100);  // no start value yet
    tracker.Tick(Chain(3000), std::nullopt);
    EXPECT_EQ(tracker.GraphPercent(Chain(3000)), 100);
    EXPECT_EQ(tracker.GraphPercent(Chain(2999)), 99);  // fraction cut off
    EXPECT_EQ(tracker.GraphPercent(Chain(1500)), 50);
    EXPECT_EQ(tracker.GraphPercent(Chain(3600)), 100);  // a faster clock stays on the top line
    EXPECT_EQ(tracker.GraphPercent(Chain(0.5)), 0);
    // An invalid clock is drawn at the top, not as a drop to 0.
    EXPECT_EQ(tracker.GraphPercent({}), 100);
}

}  // namespace
}  // namespace stovix
