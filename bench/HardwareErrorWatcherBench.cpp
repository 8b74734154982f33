// One tick of the hardware-error watcher on a tree like a large server's: 256 processors (MCE,
// THR and DFR rows, two throttle counters each), 200 PCI devices with AER counters, two memory
// controllers with eight DIMMs each, /proc/meminfo and a kernel log, under $TMPDIR. A tick reads
// the devices and processors in turns and lists the folders again every so many ticks: the time
// shown is the mean over ticks, listings included. The read at the run's end lists again and takes
// everything at once: about what a tick would cost that read every counter.
//
// The counter files stay open between reads up to a quarter of the process's limit of open files;
// a desktop session's usual limit is 1024, under which most of them are opened at each read: the
// second tick benchmark shows that case.
#include "core/hardware/HardwareErrorWatcher.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kProcessors = 256;
constexpr int kDevices = 200;

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Row(const char* label, const char* what)
{
    std::string row = std::string(" ") + label + ":";
    for (int cpu = 0; cpu < kProcessors; ++cpu)
        row += "          0";
    return row + "   " + what + "\n";
}

std::filesystem::path LargeServerTree()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "stovix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    const std::filesystem::path root = pattern;
    std::string interrupts = "     ";
    for (int cpu = 0; cpu < kProcessors; ++cpu)
        interrupts += "      CPU" + std::to_string(cpu);
    interrupts += "\n";
    for (int irq = 0; irq < 64; ++irq)
        interrupts += Row(std::to_string(irq).c_str(), "PCI-MSI-edge");
    interrupts += Row("MCE", "Machine check exceptions") + Row("MCP", "Machine check polls") +
                  Row("THR", "Threshold APIC interrupts") + Row("DFR", "Deferred Error APIC interrupts");
    Write(root / "proc/interrupts", interrupts);
    Write(root / "proc/meminfo", "MemTotal:       1056303412 kB\nHardwareCorrupted:     0 kB\n");
    for (int cpu = 0; cpu < kProcessors; ++cpu) {
        const auto folder = root / ("sys/devices/system/cpu/cpu" + std::to_string(cpu)) / "thermal_throttle";
        Write(folder / "core_throttle_count", "0\n");
        Write(folder / "package_throttle_count", "0\n");
    }
    for (int device = 0; device < kDevices; ++device) {
        char name[32];
        std::snprintf(name, sizeof name, "0000:%02x:%02x.0", device / 32, device % 32);
        const auto folder = root / "sys/bus/pci/devices" / name;
        Write(folder / "aer_dev_correctable",
              "RxErr 0\nBadTLP 0\nBadDLLP 0\nRollover 0\nTimeout 0\n"
              "NonFatalErr 0\nCorrIntErr 0\nHeaderOF 0\nTOTAL_ERR_COR 0\n");
        Write(folder / "aer_dev_fatal", "Undefined 0\nDLP 0\nSDES 0\nTLP 0\nFCP 0\nCmpltTO 0\nTOTAL_ERR_FATAL 0\n");
        Write(folder / "aer_dev_nonfatal", "Undefined 0\nDLP 0\nSDES 0\nTLP 0\nFCP 0\nTOTAL_ERR_NONFATAL 0\n");
    }
    for (int mc = 0; mc < 2; ++mc) {
        const auto folder = root / ("sys/devices/system/edac/mc/mc" + std::to_string(mc));
        Write(folder / "ce_count", "0\n");
        Write(folder / "ue_count", "0\n");
        for (int dimm = 0; dimm < 8; ++dimm) {
            const auto dimmFolder = folder / ("dimm" + std::to_string(dimm));
            Write(dimmFolder / "dimm_label",
                  "CPU_SrcID#" + std::to_string(mc) + "_DIMM#" + std::to_string(dimm) + "\n");
            Write(dimmFolder / "dimm_ce_count", "0\n");
            Write(dimmFolder / "dimm_ue_count", "0\n");
        }
    }
    Write(root / "dev/kmsg", "6,1,1,-;Linux version\n");
    return root;
}

void BM_HardwareWatcherTick(benchmark::State& state)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit usual = limit;
    if (state.range(0) > 0) {
        limit.rlim_cur = static_cast<rlim_t>(state.range(0));
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    const std::filesystem::path root = LargeServerTree();
    {
        stovix::HardwareErrorWatcher watcher(root.string());
        watcher.Start();
        for (auto _ : state)
            benchmark::DoNotOptimize(watcher.Tick());
    }
    std::filesystem::remove_all(root);
    setrlimit(RLIMIT_NOFILE, &usual);
}
// 0: this process's limit of open files.
BENCHMARK(BM_HardwareWatcherTick)->ArgName("open_files_limit")->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_HardwareWatcherFinish(benchmark::State& state)
{
    const std::filesystem::path root = LargeServerTree();
    {
        stovix::HardwareErrorWatcher watcher(root.string());
        watcher.Start();
        for (auto _ : state)
            benchmark::DoNotOptimize(watcher.Finish());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_HardwareWatcherFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
