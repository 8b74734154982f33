#pragma once

#include "core/hardware/HardwareCounters.h"
#include "core/hardware/HardwareFindings.h"
#include "core/hardware/KernelLogReader.h"

#include <map>
#include <string>
#include <vector>

namespace stovix {

// Watches what the kernel reports about the hardware during a run: the counters of a
// HardwareCounterReader and the hardware-error lines of the kernel log, all under `root` (a folder
// standing for "/": tests hand in a fixture tree). Only what changes during the run counts: a
// counter is taken at Start and compared at every Tick; one that appears later counts from 0; one
// that goes backwards was reset, which is reported and counted from 0 again, never negative.
//
// A tick reads the processors' interrupts, the memory controllers, the poisoned memory and the
// kernel log whole, but the PCI devices' and processors' throttle counters in turns of
// HardwareCounterReader::kFilesPerRead files: a desktop's are all read at every tick, a large
// server's (hundreds of each, which all together cost several times what the rest does) within a
// few dozen seconds. A device or processor that appears during the run is found within
// kListEvery ticks. Start and Finish read everything.
class HardwareErrorWatcher {
public:
    // What a read brought, for the event log: one line per counter that moved, per kernel line
    // and, at Start, per source that is not available here.
    struct News {
        std::vector<std::string> lines;
        bool seen = false;   // a counter moved or the kernel log had a line
        bool fails = false;  // an uncorrected error is among them
    };

    // Start reads `root`, every read after it `laterRoot` when one is given: the command line's test
    // build hands in a second tree in which counters moved, for a change during the run that does
    // not depend on when the run reads.
    explicit HardwareErrorWatcher(std::string root, std::string laterRoot = {});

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

    // What the counters just read and the kernel log brought.
    News Take();
    // Ties each of the reader's counters to its tracked state.
    void Bind();
    void Update(const HardwareCounter& counter, Tracked& tracked, bool say, News& news);
    void ReadKernelLog(News& news);
    void Rebuild();

    std::string m_root;
    std::string m_laterRoot;
    HardwareCounterReader m_reader;
    std::map<Key, Tracked> m_tracked;
    std::vector<Tracked*> m_slots;  // of the reader's counters, in their order
    std::uint64_t m_layout = 0;     // the reader's, when m_slots were tied
    KernelLogReader m_kernelLog;
    bool m_kernelLogSaid = false;  // its unavailability was said
    HardwareFindings m_findings;
};

}  // namespace stovix
