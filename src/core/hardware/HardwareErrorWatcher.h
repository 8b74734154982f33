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
class HardwareErrorWatcher {
public:
    // What a read brought, for the event log: one line per counter that moved, per kernel line
    // and, at Start, per source that is not available here. `fails` when an uncorrected error is
    // among them.
    struct News {
        std::vector<std::string> lines;
        bool fails = false;
    };

    explicit HardwareErrorWatcher(std::string root);

    News Start();
    News Tick();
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

    void Update(const HardwareCounter& counter, News& news);
    void ReadKernelLog(News& news);
    void Rebuild();

    std::string m_root;
    HardwareCounterRead m_read;
    std::map<Key, Tracked> m_tracked;
    KernelLogReader m_kernelLog;
    bool m_kernelLogSaid = false;  // its unavailability was said
    HardwareFindings m_findings;
};

}  // namespace stovix
