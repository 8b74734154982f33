#include "core/hardware/HardwareErrorWatcher.h"

#include <array>
#include <utility>

namespace stovix {
namespace {

constexpr const char* kPrefix = "Hardware errors: ";
constexpr std::size_t kLinesPerSource = 4;  // counters named in the log per source and read

const char* KindText(HardwareErrorKind kind)
{
    switch (kind) {
    case HardwareErrorKind::Corrected: return "corrected";
    case HardwareErrorKind::Uncorrected: return "uncorrected";
    case HardwareErrorKind::Throttling: break;
    }
    return "throttling";
}

}  // namespace

HardwareErrorWatcher::HardwareErrorWatcher(std::string root) : m_root(std::move(root))
{
    while (!m_root.empty() && m_root.back() == '/')
        m_root.pop_back();  // "/" reads "/proc/interrupts", not "//proc/interrupts"
}

HardwareErrorWatcher::News HardwareErrorWatcher::Start()
{
    News news;
    m_tracked.clear();
    m_findings = HardwareFindings();
    m_findings.watched = true;
    m_kernelLogSaid = false;
    m_ticks = 0;
    ReadHardwareCounters(m_root, m_read);
    for (const HardwareCounter& counter : m_read.counters)
        m_tracked[{counter.source, counter.name}] =
            Tracked{counter.kind, counter.summed, counter.value, counter.value, 0, 0};
    for (const HardwareSource source : kHardwareSources) {
        if (source == HardwareSource::KernelLog || m_read.present[static_cast<std::size_t>(source)])
            continue;
        m_findings.Of(source).unavailable = "not available here";
        news.lines.push_back(std::string(kPrefix) + HardwareSourceTitle(source) + " not available here");
    }
    m_kernelLog.Open(m_root + "/dev/kmsg");
    ReadKernelLog(news);
    Rebuild();
    return news;
}

HardwareErrorWatcher::News HardwareErrorWatcher::Tick()
{
    return Read(m_ticks++ % kTickSlices, kTickSlices);
}

HardwareErrorWatcher::News HardwareErrorWatcher::Finish()
{
    return Read(0, 1);
}

HardwareErrorWatcher::News HardwareErrorWatcher::Read(std::size_t slice, std::size_t slices)
{
    News news;
    ReadHardwareCounters(m_root, m_read, slice, slices);
    // A line for each counter that moved, but a few per source: hundreds of processors that
    // throttle at once would flood the log.
    std::array<std::size_t, kHardwareSourceCount> moved{};
    for (const HardwareCounter& counter : m_read.counters) {
        std::size_t& count = moved[static_cast<std::size_t>(counter.source)];
        const std::size_t before = news.lines.size();
        Update(counter, news);
        if (news.lines.size() > before && ++count > kLinesPerSource)
            news.lines.pop_back();
    }
    for (const HardwareSource source : kHardwareSources) {
        const std::size_t count = moved[static_cast<std::size_t>(source)];
        if (count > kLinesPerSource)
            news.lines.push_back(std::string(kPrefix) + HardwareSourceTitle(source) + ": " +
                                 std::to_string(count - kLinesPerSource) + " more counters changed");
    }
    for (const HardwareSource source : kHardwareSources)
        if (m_read.present[static_cast<std::size_t>(source)])
            m_findings.Of(source).available = true;
    ReadKernelLog(news);
    Rebuild();
    return news;
}

void HardwareErrorWatcher::Update(const HardwareCounter& counter, News& news)
{
    // A counter that was not there at the start (a driver loaded, a device added) counts from 0.
    auto [it, added] = m_tracked.try_emplace({counter.source, counter.name}, Tracked{counter.kind, counter.summed});
    Tracked& tracked = it->second;
    if (counter.value == tracked.last)
        return;
    std::string line = std::string(kPrefix) + HardwareSourceTitle(counter.source) + " " + counter.name + " " +
                       KindText(counter.kind) + " from " + std::to_string(tracked.last) + " to " +
                       std::to_string(counter.value);
    std::uint64_t more = 0;
    if (counter.value > tracked.last) {
        more = counter.value - tracked.last;
    } else {
        ++tracked.resets;
        more = counter.value;  // counting started again at 0
        line += " (the counter was reset)";
    }
    tracked.added += more;
    tracked.last = counter.value;
    news.seen = true;
    if (more > 0 && counter.kind == HardwareErrorKind::Uncorrected)
        news.fails = true;
    news.lines.push_back(std::move(line));
}

void HardwareErrorWatcher::ReadKernelLog(News& news)
{
    HardwareSourceFindings& source = m_findings.Of(HardwareSource::KernelLog);
    if (!m_kernelLog.IsOpen()) {
        source.available = false;
        source.unavailable = m_kernelLog.Unavailable();
        if (!m_kernelLogSaid)
            news.lines.push_back(std::string(kPrefix) + "kernel log " + source.unavailable);
        m_kernelLogSaid = true;
        return;
    }
    source.available = true;
    for (std::string& line : m_kernelLog.ReadHardwareErrors()) {
        news.lines.push_back("Kernel: " + line);
        news.seen = true;
        if (m_findings.kernelLines.size() < HardwareFindings::kMaxKernelLines)
            m_findings.kernelLines.push_back(std::move(line));
        else
            ++m_findings.kernelLinesDropped;
    }
    if (!m_kernelLog.IsOpen())
        ReadKernelLog(news);  // a read error: said once
}

void HardwareErrorWatcher::Rebuild()
{
    for (HardwareSourceFindings& source : m_findings.sources) {
        if (source.source == HardwareSource::KernelLog)
            continue;
        source.available = source.available || m_read.present[static_cast<std::size_t>(source.source)];
        if (source.available)
            source.unavailable.clear();
        source.before = source.after = source.added = {};
        source.resets = 0;
        source.changes.clear();
    }
    for (const auto& [key, tracked] : m_tracked) {
        HardwareSourceFindings& source = m_findings.Of(key.first);
        if (tracked.summed) {
            source.before.Of(tracked.kind) += tracked.before;
            source.after.Of(tracked.kind) += tracked.last;
            source.added.Of(tracked.kind) += tracked.added;
        }
        source.resets += tracked.resets;
        if (tracked.last != tracked.before || tracked.added > 0 || tracked.resets > 0)
            source.changes.push_back(
                {key.second, tracked.kind, tracked.before, tracked.last, tracked.added, tracked.resets});
    }
}

}  // namespace stovix
