#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stovix {

// Where the kernel reports hardware errors. The names are the `source` of the metrics and JSON.
enum class HardwareSource {
    MachineCheck,      // /proc/interrupts: MCE, THR and DFR rows per processor
    MemoryController,  // EDAC: mc*/ce_count, ue_count and per-DIMM counts
    PoisonedMemory,    // HardwareCorrupted in /proc/meminfo (kB)
    PciBus,            // PCIe AER counters of each device
    ThermalThrottle,   // *_throttle_count of each processor
    KernelLog,         // /dev/kmsg lines marked as hardware errors
};
inline constexpr int kHardwareSourceCount = 6;
inline constexpr std::array<HardwareSource, kHardwareSourceCount> kHardwareSources = {
    HardwareSource::MachineCheck, HardwareSource::MemoryController, HardwareSource::PoisonedMemory,
    HardwareSource::PciBus,       HardwareSource::ThermalThrottle,  HardwareSource::KernelLog};

// "machine_check", "edac", "memory_poison", "pcie_aer", "thermal_throttle", "kernel_log".
const char* HardwareSourceName(HardwareSource source);
// For a person: "machine checks", "memory controller (EDAC)", ...
const char* HardwareSourceTitle(HardwareSource source);

// What a counter counts. Uncorrected errors (machine-check exceptions, deferred errors,
// uncorrected memory errors, poisoned memory, uncorrectable bus errors) fail a run; corrected
// errors and throttling keep it from being certified.
enum class HardwareErrorKind { Corrected, Uncorrected, Throttling };

// "corrected", "uncorrected" or "throttling", as the log and the JSON name a counter's kind.
const char* HardwareErrorKindName(HardwareErrorKind kind);

struct HardwareCounts {
    std::uint64_t corrected = 0;
    std::uint64_t uncorrected = 0;
    std::uint64_t throttling = 0;

    std::uint64_t& Of(HardwareErrorKind kind);
    bool Any() const { return corrected + uncorrected + throttling > 0; }
};

// One counter that changed during the run.
struct HardwareCounterChange {
    std::string name;  // "CPU3 MCE", "mc0 ue_count", "mc0 dimm1 \"DIMM_A1\" ce"
    HardwareErrorKind kind = HardwareErrorKind::Corrected;
    std::uint64_t before = 0;  // at the start of the run (0 for a counter that appeared later)
    std::uint64_t after = 0;   // at the last read
    std::uint64_t added = 0;   // counted during the run; after a reset counting starts again at 0
    int resets = 0;            // times the counter went backwards
};

struct HardwareSourceFindings {
    HardwareSource source = HardwareSource::MachineCheck;
    bool available = false;   // read at least once during the run
    std::string unavailable;  // why not, when it never was: "not available here", once
    // Sums over the source's counters; per-DIMM counts are listed below but not summed (their
    // memory controller's counts hold them).
    HardwareCounts before;
    HardwareCounts after;
    HardwareCounts added;
    int resets = 0;
    std::vector<HardwareCounterChange> changes;
};

// What the kernel reported about the hardware during a run.
struct HardwareFindings {
    bool watched = false;  // a watcher read the sources for this run
    std::array<HardwareSourceFindings, kHardwareSourceCount> sources{};
    std::vector<std::string> kernelLines;  // verbatim, in order; at most kMaxKernelLines
    std::size_t kernelLinesDropped = 0;

    static constexpr std::size_t kMaxKernelLines = 200;

    HardwareFindings();
    const HardwareSourceFindings& Of(HardwareSource source) const { return sources[static_cast<std::size_t>(source)]; }
    HardwareSourceFindings& Of(HardwareSource source) { return sources[static_cast<std::size_t>(source)]; }

    // An uncorrected error, a machine-check exception, newly poisoned memory or an uncorrectable
    // bus error: the run fails.
    bool Fails() const;
    // Corrected errors, throttling or kernel lines: the run may not be certified.
    bool KeepsFromCertificate() const;
    // "memory controller (EDAC) 1 uncorrected", for the failure; empty when nothing fails.
    std::string FailureText() const;
    // What keeps the run from a certificate: "PCIe bus (AER) 3 corrected, thermal throttling 12".
    std::string WarningText() const;
    // Everything seen, uncorrected and not: "memory controller (EDAC) 1 uncorrected, 2 corrected";
    // empty when nothing was.
    std::string SeenText() const;
    // The one line of the results: "none seen", "not watched", or the counts per source.
    std::string SummaryText() const;
};

}  // namespace stovix
