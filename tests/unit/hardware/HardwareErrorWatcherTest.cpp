/*
 * Runs HardwareErrorWatcher over temporary folders laid out like the proc, sys and dev trees, and
 * once over the real root. The usual path is to write counter files, call Start to take the values
 * from before the run, rewrite the files, then call Tick or Finish. Those return News, the log
 * lines and fail flag of that one call, while the totals since Start build up in Findings. Folders
 * are listed again only every so many ticks, so a source that appears late needs TickThroughAll,
 * while a change in a small tree already known shows at a single Tick.
 */
#include "core/hardware/HardwareErrorWatcher.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace stovix {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A folder laid out like "/" with the files the watcher reads.
class HardwareTree {
public:
    std::string Root() const { return m_dir.Path().string(); }

    // Replaces the whole text and makes the parent folders first. The file is truncated in place
    // rather than swapped for a new one, so a reader that holds it open meets the new text at its
    // next read. The temporary stream closes at the end of its statement, so the text is on disk
    // when this returns.
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Adds to the end without truncating, so a reader that has already got to some position in the
    // file finds only the new text after it. No folder is made here: the file's folder has to be
    // there from an earlier Write.
    void Append(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_dir.Path() / relative, std::ios::app) << text;
    }

    // Each argument holds the columns of CPU0 and CPU1 as text, such as "0 1". An empty one leaves
    // its row out, which is how a test gets a machine without that counter.
    void Interrupts(const std::string& mce, const std::string& thr) const
    {
        std::string text = "           CPU0       CPU1\n  0:         40          0   IO-APIC    2-edge      timer\n";
        if (!mce.empty())
            text += " MCE: " + mce + "   Machine check exceptions\n";
        // Polls are not errors. This row stands in the file even when both others are left out, so
        // the tests also show that its 12s are neither counted nor enough to make the machine
        // checks available.
        text += " MCP:        12         12   Machine check polls\n";
        if (!thr.empty())
            text += " THR: " + thr + "   Threshold APIC interrupts\n";
        Write("proc/interrupts", text);
    }
    // Gives the controller and its one DIMM the same counts. An error shows up at both levels, so
    // a total that summed the two would come out doubled: ce "3" has to give 3, not 6.
    void Edac(const std::string& ce, const std::string& ue) const
    {
        Write("sys/devices/system/edac/mc/mc0/ce_count", ce + "\n");
        Write("sys/devices/system/edac/mc/mc0/ue_count", ue + "\n");
        // The label becomes part of the counter's name in the log, in quotes after "mc0 dimm0".
        Write("sys/devices/system/edac/mc/mc0/dimm0/dimm_label", "CPU_SrcID#0_Chan#0_DIMM#0\n");
        Write("sys/devices/system/edac/mc/mc0/dimm0/dimm_ce_count", ce + "\n");
        Write("sys/devices/system/edac/mc/mc0/dimm0/dimm_ue_count", ue + "\n");
    }
    // An empty argument leaves the HardwareCorrupted line out and so makes the source unavailable,
    // whereas "0" makes it available without any error. The file itself is written either way.
    void Meminfo(const std::string& corruptedKb) const
    {
        std::string text = "MemTotal:       16303412 kB\nMemFree:         8123456 kB\n";
        if (!corruptedKb.empty())
            text += "HardwareCorrupted:     " + corruptedKb + " kB\n";
        Write("proc/meminfo", text + "AnonHugePages:         0 kB\n");
    }
    // Puts each count in a named row and again in the TOTAL row, as the two have to agree. The
    // tests expect it once: "2" correctable gives 2 corrected, not 4.
    void Aer(const std::string& correctable, const std::string& fatal) const
    {
        const std::string device = "sys/bus/pci/devices/0000:00:1c.0/";
        Write(device + "aer_dev_correctable",
              "RxErr 0\nBadTLP " + correctable + "\nTOTAL_ERR_COR " + correctable + "\n");
        Write(device + "aer_dev_fatal", "Undefined 0\nDLP " + fatal + "\nTOTAL_ERR_FATAL " + fatal + "\n");
        Write(device + "aer_dev_nonfatal", "Undefined 0\nTOTAL_ERR_NONFATAL 0\n");
    }
    // Moves only the core counter of one processor. The package counter stays at 0, so the
    // expected total is the argument itself.
    void Throttle(const std::string& count) const
    {
        Write("sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count", count + "\n");
        Write("sys/devices/system/cpu/cpu0/thermal_throttle/package_throttle_count", "0\n");
    }

private:
    test::TempDir m_dir;
};

// `ticks` ticks, what they brought together.
HardwareErrorWatcher::News TickTimes(HardwareErrorWatcher& watcher, std::size_t ticks)
{
    HardwareErrorWatcher::News all;
    for (std::size_t i = 0; i < ticks; ++i) {
        HardwareErrorWatcher::News news = watcher.Tick();
        all.lines.insert(all.lines.end(), news.lines.begin(), news.lines.end());
        // A failure at one tick has to survive the quiet ticks after it, since each News speaks
        // only for its own tick.
        all.fails = all.fails || news.fails;
    }
    return all;
}

// Enough ticks for the folders to be listed again, so that a source that appeared is found (and
// for every counter file of the small trees here to be read).
HardwareErrorWatcher::News TickThroughAll(HardwareErrorWatcher& watcher)
{
    return TickTimes(watcher, HardwareCounterReader::kListEvery);
}

// Ends every line with a line feed, so a search text that ends in one also proves that nothing
// follows on that line.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A source missing at Start has no earlier value, so all it shows on appearing counts as added
// during the run.
TEST(HardwareErrorWatcher, CountsWhatASourceShowsWhenItAppearsDuringTheRun)
{
    struct Case {
        HardwareSource source;
        std::function<void(const HardwareTree&)> atStart;
        std::function<void(const HardwareTree&)> later;
        // In the order corrected, uncorrected, throttling.
        HardwareCounts added;
        const char* change;  // the name of a counter listed as changed
    };
    // In the first case the MCE row "0 1" gives 1 uncorrected error and the THR row "2 0" gives 2
    // corrected ones, hence {2, 1, 0}. Poisoned memory is counted in kB, as uncorrected: "4" gives
    // 4. Throttling has a count of its own and is neither of the two.
    const Case cases[] = {
        {HardwareSource::MachineCheck,
         [](const HardwareTree& t) { t.Interrupts("", ""); },
         [](const HardwareTree& t) { t.Interrupts("0 1", "2 0"); },
         {2, 1, 0},
         "CPU1 MCE"},
        {HardwareSource::MemoryController,
         [](const HardwareTree&) {},
         [](const HardwareTree& t) { t.Edac("3", "1"); },
         {3, 1, 0},
         "mc0 dimm0 \"CPU_SrcID#0_Chan#0_DIMM#0\" ue_count"},
        {HardwareSource::PoisonedMemory,
         [](const HardwareTree& t) { t.Meminfo(""); },
         [](const HardwareTree& t) { t.Meminfo("4"); },
         {0, 4, 0},
         "HardwareCorrupted kB"},
        {HardwareSource::PciBus,
         [](const HardwareTree&) {},
         [](const HardwareTree& t) { t.Aer("2", "1"); },
         {2, 1, 0},
         "0000:00:1c.0 fatal"},
        {HardwareSource::ThermalThrottle,
         [](const HardwareTree&) {},
         [](const HardwareTree& t) { t.Throttle("5"); },
         {0, 0, 5},
         "cpu0 core_throttle_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HardwareSourceName(c.source));
        HardwareTree tree;
        c.atStart(tree);
        HardwareErrorWatcher watcher(tree.Root());
        EXPECT_THAT(Joined(watcher.Start().lines),
                    HasSubstr(std::string(HardwareSourceTitle(c.source)) + " not available here"));
        // A whole round of ticks passes with the source still missing, so it has to be found by a
        // later listing and not just by the first one. Its absence is no failure.
        EXPECT_FALSE(TickThroughAll(watcher).fails);

        c.later(tree);
        const HardwareErrorWatcher::News news = TickThroughAll(watcher);
        const HardwareSourceFindings& found = watcher.Findings().Of(c.source);
        EXPECT_TRUE(found.available);
        EXPECT_EQ(found.unavailable, "");
        EXPECT_EQ(found.added.corrected, c.added.corrected);
        EXPECT_EQ(found.added.uncorrected, c.added.uncorrected);
        EXPECT_EQ(found.added.throttling, c.added.throttling);
        // Nothing may be taken as the value before the run, or the first reading would hide the
        // errors it shows.
        EXPECT_EQ(found.before.uncorrected + found.before.corrected + found.before.throttling, 0u);
        // Only uncorrected errors fail the run. The throttling case has 5 events and none
        // uncorrected, so it does not fail, yet it still keeps the run from a certificate.
        EXPECT_EQ(news.fails, c.added.uncorrected > 0);
        EXPECT_EQ(watcher.Findings().Fails(), c.added.uncorrected > 0);
        EXPECT_TRUE(watcher.Findings().KeepsFromCertificate());
        EXPECT_THAT(Joined(news.lines), HasSubstr(c.change));
        // Looks for the exact name among the changes, whatever their order, because a case can
        // change several counters: the first one also moves CPU0's THR.
        bool listed = false;
        for (const HardwareCounterChange& change : found.changes)
            listed = listed || change.name == c.change;
        EXPECT_TRUE(listed);

        // Nothing more happens: nothing new is said, nothing is counted twice.
        EXPECT_TRUE(TickThroughAll(watcher).lines.empty());
        EXPECT_TRUE(watcher.Finish().lines.empty());
        EXPECT_EQ(watcher.Findings().Of(c.source).added.uncorrected, c.added.uncorrected);
    }
}

// Counts that are already there at Start are the baseline and say nothing about this run, however
// high they are.
TEST(HardwareErrorWatcher, CountsOnlyWhatChangesDuringTheRun)
{
    HardwareTree tree;
    tree.Interrupts("3 3", "7 7");
    tree.Edac("10", "2");
    tree.Meminfo("8");
    tree.Aer("5", "1");
    tree.Throttle("100");
    HardwareErrorWatcher watcher(tree.Root());
    const HardwareErrorWatcher::News start = watcher.Start();
    // The tree has no dev/kmsg, so the kernel log is the one source to be reported missing.
    EXPECT_THAT(start.lines, ElementsAre("Hardware errors: kernel log not available here"));
    EXPECT_FALSE(watcher.Tick().fails);
    EXPECT_FALSE(watcher.Findings().KeepsFromCertificate());
    EXPECT_EQ(watcher.Findings().SummaryText(), "none seen");

    // Raises the controller's and the DIMM's corrected count from 10 to 12 together. Both are
    // named in the log, but the total rises by 2 only.
    tree.Edac("12", "2");
    const HardwareErrorWatcher::News news = watcher.Tick();
    EXPECT_FALSE(news.fails);
    EXPECT_THAT(news.lines,
                ElementsAre("Hardware errors: memory controller (EDAC) mc0 ce_count corrected from 10 to 12",
                            "Hardware errors: memory controller (EDAC) mc0 dimm0 \"CPU_SrcID#0_Chan#0_DIMM#0\" "
                            "ce_count corrected from 10 to 12"));
    const HardwareSourceFindings& edac = watcher.Findings().Of(HardwareSource::MemoryController);
    EXPECT_EQ(edac.before.corrected, 10u);
    EXPECT_EQ(edac.after.corrected, 12u);
    EXPECT_EQ(edac.added.corrected, 2u);  // the DIMM's count is not added a second time
    EXPECT_EQ(edac.added.uncorrected, 0u);
    // Corrected errors alone do not fail the run; they keep it from a certificate and fill the
    // warning text.
    EXPECT_FALSE(watcher.Findings().Fails());
    EXPECT_TRUE(watcher.Findings().KeepsFromCertificate());
    EXPECT_EQ(watcher.Findings().WarningText(), "memory controller (EDAC) 2 corrected");
    EXPECT_EQ(watcher.Findings().SummaryText(), "memory controller (EDAC) 2 corrected");
}

// Goes from 5 to 0 and then to 3. The drop adds nothing, as an unsigned difference would wrap to a
// huge count, and the rise after it adds 3.
TEST(HardwareErrorWatcher, ACounterThatGoesBackwardsIsAResetNeverANegativeCount)
{
    HardwareTree tree;
    tree.Aer("5", "0");
    HardwareErrorWatcher watcher(tree.Root());
    watcher.Start();
    tree.Aer("0", "0");
    const HardwareErrorWatcher::News reset = TickThroughAll(watcher);
    EXPECT_THAT(Joined(reset.lines),
                HasSubstr("0000:00:1c.0 correctable corrected from 5 to 0 (the counter was reset)"));
    // A pointer, because a reference could not be set again after Finish.
    const HardwareSourceFindings* aer = &watcher.Findings().Of(HardwareSource::PciBus);
    EXPECT_EQ(aer->resets, 1);
    EXPECT_EQ(aer->added.corrected, 0u);

    tree.Aer("3", "0");
    watcher.Finish();
    aer = &watcher.Findings().Of(HardwareSource::PciBus);
    EXPECT_EQ(aer->added.corrected, 3u);  // counted again from 0
    // The value before the run stays 5 through the reset, so added is not after minus before here:
    // 3 were added, though 3 is less than 5.
    EXPECT_EQ(aer->before.corrected, 5u);
    EXPECT_EQ(aer->after.corrected, 3u);
    // The reset and the later rise belong to the same counter and share one entry.
    ASSERT_EQ(aer->changes.size(), 1u);
    EXPECT_EQ(aer->changes[0].resets, 1);
    EXPECT_EQ(aer->changes[0].added, 3u);
    EXPECT_FALSE(watcher.Findings().Fails());
}

// A device that appears with all counters at 0 becomes available without a line in the log. From
// then on it is watched like the others.
TEST(HardwareErrorWatcher, ReadsADeviceThatAppearedDuringTheRunAtTheTicksAfter)
{
    HardwareTree tree;
    tree.Meminfo("0");
    HardwareErrorWatcher watcher(tree.Root());
    watcher.Start();
    tree.Aer("0", "0");
    EXPECT_TRUE(TickThroughAll(watcher).lines.empty());
    EXPECT_TRUE(watcher.Findings().Of(HardwareSource::PciBus).available);
    tree.Aer("0", "1");
    // One tick is enough now: the device's files are known, and there are few enough of them to be
    // read at each tick.
    const HardwareErrorWatcher::News news = watcher.Tick();
    EXPECT_TRUE(news.fails);
    EXPECT_THAT(news.lines, ElementsAre("Hardware errors: PCIe bus (AER) 0000:00:1c.0 fatal uncorrected from 0 to 1"));
}

// The devices' and processors' counter files are read in turns of kFilesPerRead: a change in any
// of them is seen within as many ticks as there are turns (at the next tick where there are fewer
// files) and counted once, whether the files stay open or, beyond the budget of open files, are
// opened at each read.
TEST(HardwareErrorWatcher, SeesAChangeInEveryThrottleCounterWithinItsTurnAndCountsItOnce)
{
    // The number of files read in one turn, used below as a number of processors, so that the
    // cases follow the constant if it changes.
    constexpr int kTurn = static_cast<int>(HardwareCounterReader::kFilesPerRead);
    struct Case {
        int processors;    // two files each
        rlim_t openFiles;  // the limit of open files during the run; 0: the process's own
        std::size_t ticks;
    };
    // With two files each, kTurn / 2 processors fill exactly one turn and kTurn processors need
    // two, hence 1 and 2 ticks. The third case repeats the second under a low limit and has to
    // give the same counts.
    const Case cases[] = {
        {kTurn / 2, 0, 1}, {kTurn, 0, 2}, {kTurn, 40, 2},  // 10 files kept open, the others opened at each read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.processors) + " processors, limit " + std::to_string(c.openFiles));
        rlimit usual{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &usual), 0);
        if (c.openFiles > 0) {
            // Lowers the soft limit only. The hard limit stays as it was, so the process may raise
            // the soft one again without privileges.
            rlimit low = usual;
            low.rlim_cur = c.openFiles;
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
        }
        HardwareTree tree;
        // Rewrites both files of every processor with the same two values.
        const auto write = [&](const char* core, const char* package) {
            for (int cpu = 0; cpu < c.processors; ++cpu) {
                const std::string folder = "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/thermal_throttle/";
                tree.Write(folder + "core_throttle_count", core);
                tree.Write(folder + "package_throttle_count", package);
            }
        };
        write("0\n", "0\n");
        {
            // The watcher has a block of its own so that it opens and closes its files while the
            // lowered limit is in force, and is gone before the limit is put back.
            HardwareErrorWatcher watcher(tree.Root());
            watcher.Start();
            // Each processor adds 1 from its core file and 2 from its package file, which makes 3
            // per processor from 2 changed counters. The differing values would show a file that
            // is read twice in place of its neighbour.
            write("1\n", "2\n");
            EXPECT_FALSE(TickTimes(watcher, c.ticks).lines.empty());
            const HardwareSourceFindings& throttle = watcher.Findings().Of(HardwareSource::ThermalThrottle);
            EXPECT_EQ(throttle.added.throttling, static_cast<std::uint64_t>(c.processors) * 3);
            EXPECT_EQ(throttle.changes.size(), static_cast<std::size_t>(c.processors) * 2);
            EXPECT_TRUE(TickThroughAll(watcher).lines.empty());
            EXPECT_TRUE(watcher.Finish().lines.empty());
            EXPECT_EQ(watcher.Findings().Of(HardwareSource::ThermalThrottle).added.throttling,
                      static_cast<std::uint64_t>(c.processors) * 3);
        }
        // The limit belongs to the whole process, so it has to be restored for the next case and
        // for other tests. The EXPECT checks above do not leave the function when they fail, so
        // this line is still reached.
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &usual), 0);
    }
}

// The command line's test build hands in a second tree in which counters moved: a change during
// the run that does not depend on when the run reads.
TEST(HardwareErrorWatcher, ReadsTheLaterRootAfterStartAndTheFirstAgainAtTheNextStart)
{
    HardwareTree first;
    first.Edac("0", "0");
    first.Aer("0", "0");
    HardwareTree later;
    later.Edac("0", "1");
    later.Aer("2", "0");
    HardwareErrorWatcher watcher(first.Root(), later.Root());
    // The second run uses the same watcher. If its Start read the later tree, before would be 1
    // and added 0; it has to return to the first tree and drop the counts of the first run.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        watcher.Start();
        EXPECT_FALSE(watcher.Findings().Fails());
        EXPECT_TRUE(watcher.Tick().fails);
        const HardwareSourceFindings& edac = watcher.Findings().Of(HardwareSource::MemoryController);
        EXPECT_EQ(edac.before.uncorrected, 0u);
        EXPECT_EQ(edac.after.uncorrected, 1u);
        EXPECT_EQ(edac.added.uncorrected, 1u);
        EXPECT_EQ(watcher.Findings().Of(HardwareSource::PciBus).added.corrected, 2u);
        EXPECT_TRUE(watcher.Finish().lines.empty());
    }
}

// A processor brought online changes the columns of /proc/interrupts: its counters are found at
// once, and those of the others are not counted again.
TEST(HardwareErrorWatcher, CountsTheMachineChecksOfAProcessorBroughtOnlineDuringTheRun)
{
    HardwareTree tree;
    tree.Interrupts("1 1", "0 0");
    HardwareErrorWatcher watcher(tree.Root());
    watcher.Start();
    // Written out in full because Interrupts knows two columns only. CPU0 and CPU1 keep their 1,
    // so the new column alone may count.
    tree.Write("proc/interrupts",
               "           CPU0       CPU1       CPU2\n"
               "  0:         40          0          0   IO-APIC    2-edge      timer\n"
               " MCE:          1          1          2   Machine check exceptions\n"
               " THR:          0          0          0   Threshold APIC interrupts\n");
    const HardwareErrorWatcher::News news = watcher.Tick();
    EXPECT_TRUE(news.fails);
    EXPECT_THAT(news.lines, ElementsAre("Hardware errors: machine checks CPU2 MCE uncorrected from 0 to 2"));
    const HardwareSourceFindings& mce = watcher.Findings().Of(HardwareSource::MachineCheck);
    // Before is 1 + 1 = 2 and after is 1 + 1 + 2 = 4. The new processor had no value at Start and
    // is taken as starting from 0.
    EXPECT_EQ(mce.before.uncorrected, 2u);
    EXPECT_EQ(mce.after.uncorrected, 4u);
    EXPECT_EQ(mce.added.uncorrected, 2u);
    EXPECT_TRUE(watcher.Tick().lines.empty());
}

// The log is kept short, but Findings stays complete.
TEST(HardwareErrorWatcher, NamesAFewCountersPerSourceInTheLogAndCountsTheRest)
{
    HardwareTree tree;
    for (int cpu = 0; cpu < 10; ++cpu)
        tree.Write("sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/thermal_throttle/core_throttle_count", "0\n");
    HardwareErrorWatcher watcher(tree.Root());
    watcher.Start();
    for (int cpu = 0; cpu < 10; ++cpu)
        tree.Write("sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/thermal_throttle/core_throttle_count", "3\n");
    // No Tick comes before this, so Finish has to read the counters itself and report what it
    // finds.
    const HardwareErrorWatcher::News news = watcher.Finish();
    // Four counters are named and one line stands for the other six, which makes the ten that
    // changed. The total of 10 * 3 = 30 includes those not named.
    ASSERT_EQ(news.lines.size(), 5u);
    EXPECT_EQ(news.lines.back(), "Hardware errors: thermal throttling: 6 more counters changed");
    EXPECT_EQ(watcher.Findings().Of(HardwareSource::ThermalThrottle).added.throttling, 30u);
    EXPECT_EQ(watcher.Findings().Of(HardwareSource::ThermalThrottle).changes.size(), 10u);
}

TEST(HardwareErrorWatcher, SaysOnceThatMissingSourcesAreNotAvailable)
{
    HardwareTree tree;
    HardwareErrorWatcher watcher(tree.Root());
    const HardwareErrorWatcher::News start = watcher.Start();
    // An empty tree gives one line per source at Start, and the ticks after it do not repeat them.
    EXPECT_EQ(start.lines.size(), static_cast<std::size_t>(kHardwareSourceCount));
    for (const HardwareSourceFindings& source : watcher.Findings().sources) {
        SCOPED_TRACE(HardwareSourceName(source.source));
        EXPECT_FALSE(source.available);
        EXPECT_EQ(source.unavailable, "not available here");
        EXPECT_FALSE(source.before.Any() || source.after.Any() || source.added.Any());
    }
    EXPECT_TRUE(watcher.Tick().lines.empty());
    EXPECT_EQ(watcher.Findings().SummaryText(), "not available here");
    // A source that cannot be watched is no sign of an error, so it does not count against the
    // run.
    EXPECT_FALSE(watcher.Findings().KeepsFromCertificate());
}

TEST(HardwareErrorWatcher, KeepsKernelLinesMarkedAsHardwareErrorsFromTheStartOnJoiningSplitLines)
{
    HardwareTree tree;
    // A record holds priority, sequence number, time and flags, then the text after the semicolon.
    // This one is in the log before Start and must not be counted as part of the run.
    tree.Write("dev/kmsg", "3,100,900,-;mce: [Hardware Error]: an error before the run\n");
    HardwareErrorWatcher watcher(tree.Root());
    EXPECT_TRUE(watcher.Start().lines.size() == static_cast<std::size_t>(kHardwareSourceCount) - 1);
    EXPECT_TRUE(watcher.Findings().Of(HardwareSource::KernelLog).available);

    // Stops in the middle of a record, without a line feed. The tick has to hold this piece back
    // and say nothing until the rest arrives.
    tree.Append("dev/kmsg", "3,101,1000,-;mce: [Hardware Error]: CPU 0: Machine Check: 0 Ba");
    EXPECT_TRUE(watcher.Tick().lines.empty());
    // The first piece completes "0 Ba" to "0 Bank 5". The line that starts with a space belongs to
    // the record above it and is not kept, nor is the USB message, which reports no hardware
    // error. The AER and EDAC messages are kept though they lack the "[Hardware Error]" mark, so
    // three lines remain.
    tree.Append("dev/kmsg",
                "nk 5: be00000000800400\n SUBSYSTEM=machinecheck\n"
                "6,102,1100,-;usb 1-1: new high-speed USB device number 3\n"
                "4,103,1200,-;pcieport 0000:00:1c.0: AER: Corrected error received: 0000:00:1c.0\n"
                "3,104,1300,c;EDAC MC0: 1 CE memory read error on CPU_SrcID#0_Chan#0_DIMM#0\n");
    const HardwareErrorWatcher::News news = watcher.Tick();
    EXPECT_FALSE(news.fails);  // a kernel line alone keeps the run from a certificate only
    EXPECT_THAT(watcher.Findings().kernelLines,
                ElementsAre("mce: [Hardware Error]: CPU 0: Machine Check: 0 Bank 5: be00000000800400",
                            "pcieport 0000:00:1c.0: AER: Corrected error received: 0000:00:1c.0",
                            "EDAC MC0: 1 CE memory read error on CPU_SrcID#0_Chan#0_DIMM#0"));
    EXPECT_EQ(news.lines.size(), 3u);
    EXPECT_TRUE(watcher.Findings().KeepsFromCertificate());
    EXPECT_EQ(watcher.Findings().WarningText(), "kernel log 3 lines");
}

TEST(HardwareErrorWatcher, SaysOnceThatAnUnreadableKernelLogIsNotAvailable)
{
    struct Case {
        const char* what;
        std::function<void(const HardwareTree&)> make;
        // Text that has to be in the log. Where it ends in a line feed it also fixes what comes
        // last on the line.
        const char* said;
    };
    std::vector<Case> cases = {
        {"missing", [](const HardwareTree&) {}, "Hardware errors: kernel log not available here\n"},
        {"not a log", [](const HardwareTree& t) { std::filesystem::create_directories(t.Root() + "/dev/kmsg"); },
         "Hardware errors: kernel log not available here ("},  // the error depends on the file system
    };
    if (::geteuid() != 0)  // the superuser reads it whatever its mode
        cases.push_back({"without privileges",
                         [](const HardwareTree& t) {
                             t.Write("dev/kmsg", "");
                             std::filesystem::permissions(t.Root() + "/dev/kmsg", std::filesystem::perms::none);
                         },
                         "Hardware errors: kernel log not available here (reading it needs privileges)\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardwareTree tree;
        // Gives the watcher one source that works beside the kernel log.
        tree.Meminfo("0");
        c.make(tree);
        HardwareErrorWatcher watcher(tree.Root());
        // The message may come from Start or from the first Tick, so both are searched together.
        // The second Tick must be silent.
        const std::string start = Joined(watcher.Start().lines);
        const std::string tick = Joined(watcher.Tick().lines);
        EXPECT_THAT(start + tick, HasSubstr(c.said));
        // Both positions would also be equal if the text were absent, which the check above rules
        // out.
        EXPECT_EQ((start + tick).find("kernel log"), (start + tick).rfind("kernel log"));  // once
        EXPECT_TRUE(watcher.Tick().lines.empty());
        const HardwareSourceFindings& log = watcher.Findings().Of(HardwareSource::KernelLog);
        EXPECT_FALSE(log.available);
        EXPECT_THAT(log.unavailable, testing::StartsWith("not available here"));
        EXPECT_FALSE(watcher.Findings().KeepsFromCertificate());
    }
}

// The real files of this machine: the watcher starts cleanly and a healthy machine shows no error.
TEST(HardwareErrorWatcher, ReadsThisMachineWithoutError)
{
    // Reads live counters, so the outcome depends on the machine: an uncorrected error that
    // happens between Start and Tick fails this test.
    HardwareErrorWatcher watcher("/");
    const HardwareErrorWatcher::News start = watcher.Start();
    EXPECT_FALSE(start.fails);
    EXPECT_TRUE(watcher.Findings().watched);
    const HardwareErrorWatcher::News tick = watcher.Tick();
    EXPECT_FALSE(tick.fails) << Joined(tick.lines);
    EXPECT_FALSE(watcher.Findings().Fails()) << watcher.Findings().SummaryText();
    // The two values must differ: a source is either available or has a text that says why not.
    // Only the beginning is compared, since a reason in brackets may follow.
    for (const HardwareSourceFindings& source : watcher.Findings().sources)
        EXPECT_NE(source.available, source.unavailable.starts_with("not available here"))
            << HardwareSourceName(source.source);
}

}  // namespace
}  // namespace stovix
