/*
 * Checks the parsing of processor times and of the load average, first with fixed texts and then
 * with the running machine's own figures. Malformed or missing input has to give no value, which
 * is kept apart from a real zero.
 */
#include "platform/SystemLoad.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace stovix {
namespace {

TEST(SystemLoadTest, ProcessorTimesComeFromTheSummaryLine)
{
    struct Case {
        const char* name;
        std::string stat;
        std::optional<sysload::ProcessorTimes> times;
    };
    // The total adds the first eight columns: 100+2+30+400+5+6+7+8 is 558, and the eighth, 8, is
    // the stolen time. The last two columns stay out because the kernel already counts guest time
    // in the first two. Columns an old kernel lacks count as zero, but fewer than four are
    // refused.
    const Case cases[] = {
        {"a current kernel: guest columns are not added twice",
         "cpu  100 2 30 400 5 6 7 8 50 60\ncpu0 1 1 1 1 1 1 1 1 0 0\n", sysload::ProcessorTimes{558, 8}},
        {"no steal column", "cpu  10 0 5 85 0 0 0\n", sysload::ProcessorTimes{100, 0}},
        {"only the four oldest columns", "cpu  1 2 3 4\n", sysload::ProcessorTimes{10, 0}},
        {"no line end", "cpu  1 2 3 4 0 0 0 3", sysload::ProcessorTimes{13, 3}},
        {"a per-processor line first", "cpu0 1 2 3 4\ncpu  1 2 3 4\n", std::nullopt},
        {"too few columns", "cpu  1 2 3\n", std::nullopt},
        {"not a number", "cpu  1 2 x 4\n", std::nullopt},
        {"a negative number", "cpu  1 -2 3 4\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<sysload::ProcessorTimes> times = sysload::ParseProcessorTimes(c.stat);
        // Stops the test on a mismatch, so c.times can be dereferenced below whenever times holds
        // a value.
        ASSERT_EQ(times.has_value(), c.times.has_value());
        if (times) {
            EXPECT_EQ(times->total, c.times->total);
            EXPECT_EQ(times->stolen, c.times->stolen);
        }
    }
}

TEST(SystemLoadTest, TheLoadAverageIsTheFirstNumberOfLoadavg)
{
    struct Case {
        const char* text;  // nullptr: no file
        std::optional<double> load;
    };
    const Case cases[] = {
        {"6.29 3.25 1.73 13/202 15071\n", 6.29},
        {"0.00 0.01 0.05 1/90 7\n", 0.0},
        {"busy\n", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // A new folder for each case stands in for /proc, so no loadavg file is carried over into
        // the case without one.
        const test::TempDir proc;
        if (c.text)
            std::ofstream(proc / "loadavg") << c.text;
        EXPECT_EQ(sysload::ReadLoadAverage(proc.Path()), c.load);
    }
    // And this machine's, which always has one.
    EXPECT_TRUE(sysload::ReadLoadAverage().has_value());
    EXPECT_TRUE(sysload::ReadProcessorTimes().has_value());
}

}  // namespace
}  // namespace stovix
