/*
 * Tells what hardware errors appeared during a run by comparing counter values with those taken at
 * its start, and by collecting kernel log lines. Start sets the baseline, Tick and Finish read
 * again and pass through Take, and each returns the news to be logged. m_tracked keeps the history
 * of each counter by source and name, while m_slots points into it in the order of the reader's
 * counters and is renewed by Bind when that order changes. Rebuild turns m_tracked into the totals
 * and changes in m_findings.
 */
#include "core/hardware/HardwareErrorWatcher.h"

#include <array>
#include <utility>

namespace stovix {
namespace {

constexpr const char* kPrefix = "Hardware errors: ";
constexpr std::size_t kLinesPerSource = 4;  // counters named in the log per source and read

}  // namespace

HardwareErrorWatcher::HardwareErrorWatcher(std::string root, std::string laterRoot)
    : m_root(std::move(root)), m_laterRoot(std::move(laterRoot)), m_reader(m_root)
{
}

HardwareErrorWatcher::News HardwareErrorWatcher::Start()
{
    News news;
    // m_slots still points at the entries removed here, so Bind has to run before the slots are
    // used again.
    m_tracked.clear();
    m_findings = HardwareFindings();
    m_findings.watched = true;
    m_kernelLogSaid = false;
    m_reader.SetRoot(m_root);  // a run before this one went on to the later root
    m_reader.ReadAll();
    // The present value serves as both baseline and last value, so errors counted before the run
    // are not held against it.
    for (const HardwareCounter& counter : m_reader.Counters())
        m_tracked[{counter.source, counter.name}] =
            Tracked{counter.kind, counter.summed, counter.value, counter.value, 0, 0};
    Bind();
    for (const HardwareSource source : kHardwareSources) {
        // The reader knows nothing of the kernel log; ReadKernelLog sets its availability.
        if (source == HardwareSource::KernelLog)
            continue;
        HardwareSourceFindings& found = m_findings.Of(source);
        found.available = m_reader.Present(source);
        if (found.available)
            continue;
        found.unavailable = "not available here";
        news.lines.push_back(std::string(kPrefix) + HardwareSourceTitle(source) + " not available here");
    }
    m_kernelLog.Open(m_root + "/dev/kmsg");
    ReadKernelLog(news);
    Rebuild();
    // Done last, as the baseline comes from m_root. The first Tick then compares the counters
    // under the later root with it, matched by source and name.
    if (!m_laterRoot.empty())
        m_reader.SetRoot(m_laterRoot);
    return news;
}

HardwareErrorWatcher::News HardwareErrorWatcher::Tick()
{
    m_reader.Read();
    return Take();
}

// Reads everything, because Tick may have left files waiting for their turn and DIMM counts
// unread.
HardwareErrorWatcher::News HardwareErrorWatcher::Finish()
{
    m_reader.ReadAll();
    return Take();
}

HardwareErrorWatcher::News HardwareErrorWatcher::Take()
{
    News news;
    const std::vector<HardwareCounter>& counters = m_reader.Counters();
    // Must come before the loop, which uses the same index for counters and slots.
    if (m_reader.Layout() != m_layout || m_slots.size() != counters.size())
        Bind();
    // A line for each counter that moved, but a few per source: hundreds of processors that
    // throttle at once would flood the log.
    std::array<std::size_t, kHardwareSourceCount> moved{};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        if (counters[i].value == m_slots[i]->last)
            continue;
        const std::size_t count = ++moved[static_cast<std::size_t>(counters[i].source)];
        // Each counter that moved is recorded, and only its line may be left out: if 6 of one
        // source moved, 4 get a line and the summary says 2 more.
        Update(counters[i], *m_slots[i], count <= kLinesPerSource, news);
    }
    for (const HardwareSource source : kHardwareSources) {
        const std::size_t count = moved[static_cast<std::size_t>(source)];
        if (count > kLinesPerSource)
            news.lines.push_back(std::string(kPrefix) + HardwareSourceTitle(source) + ": " +
                                 std::to_string(count - kLinesPerSource) + " more counters changed");
        HardwareSourceFindings& found = m_findings.Of(source);
        if (source != HardwareSource::KernelLog && !found.available && m_reader.Present(source)) {
            found.available = true;  // a source that appeared during the run
            found.unavailable.clear();
        }
    }
    // At this point `seen` can only come from counters. Kernel lines go straight into m_findings
    // and need no rebuild.
    if (news.seen)
        Rebuild();
    ReadKernelLog(news);
    return news;
}

// try_emplace leaves a known counter's history alone, so one that goes away and comes back
// continues from its last value.
void HardwareErrorWatcher::Bind()
{
    m_slots.clear();
    for (const HardwareCounter& counter : m_reader.Counters())
        // A counter that was not there at the start (a driver loaded, a device added) counts from 0.
        m_slots.push_back(&m_tracked.try_emplace({counter.source, counter.name}, Tracked{counter.kind, counter.summed})
                               .first->second);
    m_layout = m_reader.Layout();
}

void HardwareErrorWatcher::Update(const HardwareCounter& counter, Tracked& tracked, bool say, News& news)
{
    std::uint64_t more = 0;
    // Take calls this only for a changed value, so the other branch means it fell. From 7 to 10
    // adds 3; from 7 to 2 is a reset that adds 2.
    if (counter.value > tracked.last) {
        more = counter.value - tracked.last;
    } else {
        ++tracked.resets;
        more = counter.value;  // counting started again at 0
    }
    // The line needs the old value, so it is built before tracked.last is overwritten.
    if (say)
        news.lines.push_back(std::string(kPrefix) + HardwareSourceTitle(counter.source) + " " + counter.name + " " +
                             HardwareErrorKindName(counter.kind) + " from " + std::to_string(tracked.last) + " to " +
                             std::to_string(counter.value) +
                             (counter.value < tracked.last ? " (the counter was reset)" : ""));
    tracked.added += more;
    tracked.last = counter.value;
    news.seen = true;
    // An uncorrected counter that falls to 0 adds nothing: it is seen as a reset but does not fail
    // the run.
    if (more > 0 && counter.kind == HardwareErrorKind::Uncorrected)
        news.fails = true;
}

void HardwareErrorWatcher::ReadKernelLog(News& news)
{
    HardwareSourceFindings& source = m_findings.Of(HardwareSource::KernelLog);
    if (!m_kernelLog.IsOpen()) {
        source.available = false;
        source.unavailable = m_kernelLog.Unavailable();
        // The reason is logged once per run, since each Tick comes through here; Start clears the
        // flag.
        if (!m_kernelLogSaid)
            news.lines.push_back(std::string(kPrefix) + "kernel log " + source.unavailable);
        m_kernelLogSaid = true;
        return;
    }
    source.available = true;
    for (std::string& line : m_kernelLog.ReadHardwareErrors()) {
        // The text is copied into the news first, because the line may be moved into the findings
        // below.
        news.lines.push_back("Kernel: " + line);
        news.seen = true;
        if (m_findings.kernelLines.size() < HardwareFindings::kMaxKernelLines)
            m_findings.kernelLines.push_back(std::move(line));
        else
            ++m_findings.kernelLinesDropped;
    }
    // The log is closed now, so the second call takes the branch above and goes no deeper.
    if (!m_kernelLog.IsOpen())
        ReadKernelLog(news);  // a read error: said once
}

void HardwareErrorWatcher::Rebuild()
{
    // The sums start from zero each time because m_tracked holds the whole run; adding to the
    // former ones would count twice.
    for (HardwareSourceFindings& source : m_findings.sources) {
        source.before = source.after = source.added = {};
        source.resets = 0;
        source.changes.clear();
    }
    for (const auto& [key, tracked] : m_tracked) {
        HardwareSourceFindings& source = m_findings.Of(key.first);
        // Counters that are not summed stay out of the totals, but their resets and changes are
        // still reported.
        if (tracked.summed) {
            source.before.Of(tracked.kind) += tracked.before;
            source.after.Of(tracked.kind) += tracked.last;
            source.added.Of(tracked.kind) += tracked.added;
        }
        source.resets += tracked.resets;
        // Comparing the values alone is not enough: a counter that goes from 5 to 0 and back to 5
        // ends where it began, with 5 added and one reset.
        if (tracked.last != tracked.before || tracked.added > 0 || tracked.resets > 0)
            source.changes.push_back(
                {key.second, tracked.kind, tracked.before, tracked.last, tracked.added, tracked.resets});
    }
}

}  // namespace stovix
