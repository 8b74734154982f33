#pragma once

#include "core/hardware/HardwareFindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The counters under `root` (a folder standing for "/"):
// - /proc/interrupts: the MCE (machine-check exceptions, uncorrected), THR (threshold interrupts,
//   corrected) and DFR (deferred errors, uncorrected) rows, one counter per processor;
// - /sys/devices/system/edac/mc/mc*/ce_count and ue_count, and dimm*/dimm_ce_count and
//   dimm_ue_count named with their dimm_label;
// - HardwareCorrupted in /proc/meminfo (kB of poisoned memory, uncorrected);
// - /sys/bus/pci/devices/*/aer_dev_correctable, aer_dev_nonfatal and aer_dev_fatal (their
//   TOTAL_ERR_* lines; only correctable errors count as corrected);
// - /sys/devices/system/cpu/cpu*/thermal_throttle/core_throttle_count and package_throttle_count.
//
// A large server has hundreds of PCI devices and processors, and every file read is a system call
// of a few microseconds. So the reader keeps what it found between reads: the folders are listed
// again only every kListEvery reads (or when a file could not be read, or a /proc file changed its
// rows), and only the files of what is new there are opened; the files stay open and are read
// again from their start, up to a quarter of the process's limit of open files (those beyond it
// are opened at each read); and nothing is allocated between two listings. A Read takes the two
// /proc files, the memory controllers' counts (their DIMMs' only when those moved: a controller's
// count holds its DIMMs') and the next kFilesPerRead of the PCI devices' and processors' counter
// files, in turns: all of them at every read where there are no more (a desktop), within
// ceil(files / kFilesPerRead) reads where there are (1112 files on a server of 256 processors and
// 200 devices: 18 reads). ReadAll lists again and reads everything.
class HardwareCounterReader {
public:
    static constexpr std::size_t kFilesPerRead = 64;
    static constexpr std::size_t kListEvery = 16;

    explicit HardwareCounterReader(std::string root);
    ~HardwareCounterReader();
    HardwareCounterReader(const HardwareCounterReader&) = delete;
    HardwareCounterReader& operator=(const HardwareCounterReader&) = delete;

    // From now on reads under `root`: the files under the former one are closed, and the next read
    // finds the counters there.
    void SetRoot(std::string root);

    void ReadAll();
    void Read();

    // A counter keeps its place here until Layout() changes.
    const std::vector<HardwareCounter>& Counters() const { return m_counters; }
    // Changes when a listing found other counters than the one before.
    std::uint64_t Layout() const { return m_layout; }
    // Whether counters of `source` were found (the kernel log is not read here).
    bool Present(HardwareSource source) const { return m_present[static_cast<std::size_t>(source)]; }

private:
    // A file that holds one counter.
    struct CounterFile {
        std::string path;
        int fd = -1;            // -1: opened at each read (beyond the budget of open files)
        bool aerTotal = false;  // the TOTAL_ERR_* line of an aer_dev_* file, not a plain number
        bool fresh = false;     // opened and read by the listing under way
        std::size_t counter = 0;
    };
    // A memory controller: its two counts, and the files of its DIMMs in [dimms, dimmsEnd).
    struct Controller {
        std::size_t ce = kNone;
        std::size_t ue = kNone;
        std::size_t dimms = 0;
        std::size_t dimmsEnd = 0;
    };
    // A row of /proc/interrupts that was found: which of the rows we read, where its counters start
    // and how many there are.
    struct InterruptRow {
        std::size_t row = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void List();
    void ListInterrupts();
    void ListMeminfo();
    void ListEdac();
    void ListAer();
    void ListThrottle();
    // Adds the counter of the file at `path` when it holds one; the file stays open when `keepOpen`
    // and the budget allows.
    bool AddFile(std::string path, bool aerTotal, bool keepOpen, HardwareCounter counter);
    void CloseFiles(std::vector<CounterFile>& files);

    // Read the values into the counters found by the last listing; false when what they found no
    // longer holds (a file went away, the rows of a /proc file changed).
    bool ReadProcFiles();
    bool ReadInterrupts();
    bool ReadMeminfo();
    bool ReadControllers(bool all);
    // The next kFilesPerRead of the files read in turns (all of them when there are no more).
    bool ReadTurn();
    bool ReadFiles(std::size_t begin, std::size_t end);
    bool ReadFile(const CounterFile& file);
    bool ReadValue(int fd, bool aerTotal, std::uint64_t& value);
    // The whole text of a /proc file kept open in `fd`, in m_text; false when it cannot be read.
    bool ReadWhole(int& fd, const char* relative, std::string_view& text);

    std::string m_root;
    std::size_t m_maxOpenFiles = 0;
    std::size_t m_openFiles = 0;
    std::vector<HardwareCounter> m_counters;
    std::uint64_t m_layout = 0;
    std::array<bool, kHardwareSourceCount> m_present{};

    int m_interrupts = -1;
    int m_meminfo = -1;
    std::vector<char> m_text;  // the last /proc file read
    std::string m_interruptsHeader;
    std::vector<InterruptRow> m_interruptRows;
    std::size_t m_poisoned = kNone;  // the HardwareCorrupted counter

    std::vector<CounterFile> m_files;  // those of the controllers, then those read in turns
    std::vector<Controller> m_controllers;
    std::size_t m_turnedFiles = 0;  // where the files read in turns start
    std::size_t m_turn = 0;         // the next of the files read in turns, from m_turnedFiles
    std::size_t m_readsSinceListing = 0;
    bool m_listDue = true;
    // While a listing is under way: what the one before found, by path.
    std::vector<CounterFile> m_formerFiles;
    std::vector<HardwareCounter> m_formerCounters;
    std::unordered_map<std::string_view, std::size_t> m_formerPaths;
    std::array<char, 4096> m_buffer{};  // a sysfs attribute is at most a page
};

}  // namespace stovix
