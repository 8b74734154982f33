/*
 * Checks how several figures from one benchmark are reduced to a single result and put into words.
 * BestOfRepeats picks the figure and its spread, DescribeRepeats turns such a result into text,
 * and BusyNote separately explains why a loaded machine may distort figures. All inputs are
 * written out by hand, so nothing is timed and no real load is read.
 */
#include "core/benchmark/MachineLoad.h"
#include "core/benchmark/RepeatedFigure.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stovix {
namespace {

TEST(RepeatedFigureTest, TheBestIsTheHighestFigureAndTheSpreadHighestOverLowest)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> figures;
        std::int32_t best;
        // Empty when there are no figures or the lowest is not positive, as the ratio would then
        // be undefined or meaningless.
        std::optional<double> spread;
    };
    const std::vector<Case> cases = {
        {"several, best not last", {1190, 1850, 1177, 1209}, 1850, 1850.0 / 1177.0},
        {"one", {42}, 42, 1.0},
        {"all equal", {7, 7, 7}, 7, 1.0},
        {"a zero has no spread", {0, 15}, 15, std::nullopt},
        {"all negative", {-5, -3}, -3, std::nullopt},
        {"the largest figures", {2147483647, 2147483646}, 2147483647, 2147483647.0 / 2147483646.0},
        {"none", {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepeatedFigure result = BestOfRepeats(c.figures);
        EXPECT_EQ(result.figure, c.best);
        EXPECT_EQ(result.repeats, static_cast<int>(c.figures.size()));
        // Stops here on a mismatch, so the dereference below never touches an empty optional.
        ASSERT_EQ(result.spread.has_value(), c.spread.has_value());
        if (c.spread) {
            EXPECT_DOUBLE_EQ(*result.spread, *c.spread);
        }
    }
}

// The spread is shown with three decimals, so 1.00049 reads 1.000. It is left out for a single
// repeat, even when present.
TEST(RepeatedFigureTest, TheDescriptionSaysHowManyRepeatsAndTheirSpread)
{
    struct Case {
        RepeatedFigure measured;
        const char* text;
    };
    const Case cases[] = {
        {{120, 1.2, 5}, "Best of 5 repeats; spread 1.200 (highest / lowest)"},
        {{120, 1.00049, 2}, "Best of 2 repeats; spread 1.000 (highest / lowest)"},
        {{33, 1.0, 1}, "Best of 1 repeat"},
        {{80, std::nullopt, 3}, "Best of 3 repeats"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeRepeats(c.measured), c.text);
}

// The stolen share is a fraction shown as a whole percentage: 0.134 gives 13%. Only the reasons
// that apply are named, so a load of 0.2 is not mentioned beside stolen time. A load of 1.0 on 2
// processors with 1% stolen gives no note, nor do absent measurements.
TEST(BusyNoteTest, NamesEveryReasonWithItsFigure)
{
    struct Case {
        MachineLoad load;
        std::size_t processors;
        const char* note;
    };
    const Case cases[] = {
        {{3.2, 0.0}, 2, "The machine is busy (load average 3.20 on 2 processors): figures may be low and vary"},
        {{0.75, std::nullopt},
         1,
         "The machine is busy (load average 0.75 on 1 processor): figures may be low and vary"},
        {{0.2, 0.134},
         2,
         "The machine is busy (13% of processor time stolen by the host): figures may be low and vary"},
        {{9.0, 0.05},
         4,
         "The machine is busy (load average 9.00 on 4 processors, 5% of processor time stolen by the host): "
         "figures may be low and vary"},
        {{1.0, 0.01}, 2, ""},
        {{std::nullopt, std::nullopt}, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BusyNote(c.load, c.processors), c.note);
}

}  // namespace
}  // namespace stovix
