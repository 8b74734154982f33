#pragma once

#include "core/hardware/HardwareCounters.h"
#include "core/hardware/HardwareFindings.h"
#include "core/hardware/KernelLogReader.h"

#include <map>
#include <string>
#include <vector>

namespace stovix {

// Watches what the kernel reports about the hardware during a run: the counters of
// ReadHardwareCounters and the hardware-error lines of the kernel log, all under `root` (a folder
// standing for "/": tests hand in a fixture tree). Only what changes during the run counts: a
// counter is taken at Start and compared at every Tick; one that appears later counts from 0; one
// that goes backwards was reset, which is reported and counted from 0 again, never negative.
//
// A tick reads the processors' interrupts, the memory controllers, the poisoned memory and the
// kernel log whole, but the PCI devices and the processors' throttle counters in kTickSlices
// turns (a large server has hundreds of each): a corrected or uncorrected bus error is seen within
// kTickSlices ticks. Start and Finish read everything.
class HardwareErrorWatcher {
public:
    // What a read brought, for the event log: one line per counter that moved, per kernel line
    // and, at Start, per source that is not available here.
    struct News {
        std::vector<std::string> lines;
        bool seen = false;   // a counter moved or the kernel log had a line
        bool fails = false;  // an uncorrected error is among them
    };

    static constexpr std::size_t kTickSlices = 8;

    explicit HardwareErrorWatcher(std::string root);

    News Start();
    News Tick();
    // Reads everything once more: the run is ending.
    News Finish();
    // Everything seen since Start.
    const HardwareFindings& Findings() const { return m_findings; }

private:
    struct Tracked {
        HardwareErrorKind kind = HardwareErrorKind::Corrected;
        bool summed = true;
        std::uint64_t before = 0;
        std::uint64_t last = 0;
        std::uint64_t added = 0;
        int resets = 0;
    };
    using Key = std::pair<HardwareSource, std::string>;

    News Read(std::size_t slice, std::size_t slices);
    void Update(const HardwareCounter& counter, News& news);
    void ReadKernelLog(News& news);
    void Rebuild();

    std::string m_root;
    HardwareCounterRead m_read;
    std::map<Key, Tracked> m_tracked;
    KernelLogReader m_kernelLog;
    bool m_kernelLogSaid = false;  // its unavailability was said
    std::size_t m_ticks = 0;
    HardwareFindings m_findings;
};

}  // namespace stovix
