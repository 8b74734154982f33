#pragma once

#include "core/hardware/HardwareFindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stovix {

// One error or throttling counter as the kernel publishes it.
struct HardwareCounter {
    HardwareSource source = HardwareSource::MachineCheck;
    std::string name;  // unique within its source
    HardwareErrorKind kind = HardwareErrorKind::Corrected;
    bool summed = true;  // false for per-DIMM counts, which their memory controller's counts hold
    std::uint64_t value = 0;
};

// Every counter found under `root` (a folder standing for "/"), and which sources exist there:
// - /proc/interrupts: the MCE (machine-check exceptions, uncorrected), THR (threshold interrupts,
//   corrected) and DFR (deferred errors, uncorrected) rows, one counter per processor;
// - /sys/devices/system/edac/mc/mc*/ce_count and ue_count, and dimm*/dimm_ce_count and
//   dimm_ue_count named with their dimm_label;
// - HardwareCorrupted in /proc/meminfo (kB of poisoned memory, uncorrected);
// - /sys/bus/pci/devices/*/aer_dev_correctable, aer_dev_nonfatal and aer_dev_fatal (their
//   TOTAL_ERR_* lines; only correctable errors count as corrected);
// - /sys/devices/system/cpu/cpu*/thermal_throttle/core_throttle_count and package_throttle_count.
//
// A large server has hundreds of PCI devices and processors, and each of their files costs a few
// system calls; so their counters can be read in `slices` turns: a call with slice `s` reads only
// the devices and processors whose name hashes to `s`. Everything else is read at every call.
// `present` then tells what this call found.
struct HardwareCounterRead {
    std::vector<HardwareCounter> counters;
    std::array<bool, kHardwareSourceCount> present{};  // the kernel log is not read here
};
void ReadHardwareCounters(const std::string& root, HardwareCounterRead& read, std::size_t slice = 0,
                          std::size_t slices = 1);

}  // namespace stovix
