// Runs the clock estimate twenty times and compares every result with the time-stamp-counter
// frequency the kernel publishes, when it publishes one. Not a test: the figures depend on the
// machine and its load.
//
//   clock_bench            twenty estimates on processor 0
//   clock_bench --second   also the one-second clock measurement

#include "core/cpu/ClockSpeed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <linux/perf_event.h>
#include <optional>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/klog.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct Reference {
    double mhz = 0.0;
    std::string source;
};

// Some kernels publish tsc_khz in sysfs.
std::optional<Reference> FromSysfs()
{
    std::ifstream file("/sys/devices/system/cpu/cpu0/tsc_freq_khz");
    double khz = 0.0;
    if (file >> khz && khz > 0.0)
        return Reference{khz / 1000.0, "/sys/devices/system/cpu/cpu0/tsc_freq_khz"};
    return std::nullopt;
}

// The perf user page gives the kernel's TSC-to-nanoseconds factors when user-space time
// reading is allowed (TSC clocksource, stable sched_clock). No privilege needed.
std::optional<Reference> FromPerfPage()
{
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_DUMMY;
    attr.exclude_kernel = 1;
    const int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd < 0)
        return std::nullopt;
    std::optional<Reference> reference;
    const long pageSize = sysconf(_SC_PAGESIZE);
    void* map = mmap(nullptr, static_cast<std::size_t>(pageSize), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        const auto* page = static_cast<const perf_event_mmap_page*>(map);
        if (page->cap_user_time && page->time_mult != 0) {
            const double hz = 1e9 * std::ldexp(1.0, page->time_shift) / page->time_mult;
            reference = Reference{hz / 1e6, "perf user page (time_mult/time_shift)"};
        }
        munmap(map, static_cast<std::size_t>(pageSize));
    }
    close(fd);
    return reference;
}

// "tsc: Refined TSC clocksource calibration: X MHz", else "tsc: Detected X MHz processor".
// Reading the kernel log needs privilege where dmesg_restrict is set.
std::optional<Reference> FromKernelLog()
{
    const int size = klogctl(10 /* SYSLOG_ACTION_SIZE_BUFFER */, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::string log(static_cast<std::size_t>(size), '\0');
    const int length = klogctl(3 /* SYSLOG_ACTION_READ_ALL */, log.data(), size);
    if (length <= 0)
        return std::nullopt;
    log.resize(static_cast<std::size_t>(length));
    for (const char* marker : {"tsc: Refined TSC clocksource calibration: ", "tsc: Detected "}) {
        const std::size_t at = log.rfind(marker);
        if (at == std::string::npos)
            continue;
        const double mhz = std::strtod(log.c_str() + at + std::strlen(marker), nullptr);
        if (mhz > 0.0)
            return Reference{mhz, std::string("kernel log \"") + marker + "...\""};
    }
    return std::nullopt;
}

// Last resort: the processor clock of /proc/cpuinfo. It is the TSC rate only where the kernel
// knows no better than its TSC calibration (no APERF/MPERF, for example in many virtual machines).
std::optional<Reference> FromCpuinfo()
{
    std::ifstream file("/proc/cpuinfo");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("cpu MHz", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                return Reference{std::strtod(line.c_str() + colon + 1, nullptr),
                                 "/proc/cpuinfo \"cpu MHz\" (processor clock, not the TSC rate itself)"};
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool second = argc > 1 && std::strcmp(argv[1], "--second") == 0;

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        std::printf("could not pin to processor 0; measuring wherever the thread runs\n");

    std::printf("kernel TSC frequency sources:\n");
    std::optional<Reference> reference;
    const std::pair<const char*, std::optional<Reference> (*)()> sources[] = {
        {"sysfs tsc_freq_khz", FromSysfs},
        {"perf user page", FromPerfPage},
        {"kernel log", FromKernelLog},
        {"/proc/cpuinfo", FromCpuinfo},
    };
    for (const auto& [name, read] : sources) {
        const std::optional<Reference> found = read();
        if (found)
            std::printf("  %-20s %.3f MHz\n", name, found->mhz);
        else
            std::printf("  %-20s not available\n", name);
        if (found && !reference)
            reference = found;
    }
    if (reference)
        std::printf("comparing with: %s, %.3f MHz\n\n", reference->source.c_str(), reference->mhz);
    else
        std::printf("this system publishes no TSC frequency; showing the estimates only\n\n");

    std::vector<double> results;
    std::printf(" run   estimate MHz   difference   time ms\n");
    for (int run = 1; run <= 20; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        float mhz = 0.0f;
        bool failed = false;
        try {
            mhz = stovix::EstimateClockSpeed();
        } catch (const std::domain_error&) {
            failed = true;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (failed) {
            std::printf("%4d   (a pass measured 0 microseconds)          %7.3f\n", run, ms);
            continue;
        }
        results.push_back(mhz);
        if (reference)
            std::printf("%4d   %12.2f   %+10.2f   %7.3f\n", run, static_cast<double>(mhz),
                        static_cast<double>(mhz) - reference->mhz, ms);
        else
            std::printf("%4d   %12.2f   %10s   %7.3f\n", run, static_cast<double>(mhz), "", ms);
    }

    if (!results.empty()) {
        const auto [low, high] = std::minmax_element(results.begin(), results.end());
        std::printf("\n%zu estimates: %.2f to %.2f MHz (spread %.2f MHz)\n", results.size(), *low, *high, *high - *low);
        if (reference) {
            double worst = 0.0;
            int within = 0;
            for (const double r : results) {
                worst = std::max(worst, std::fabs(r - reference->mhz));
                within += std::fabs(r - reference->mhz) <= 1.0 ? 1 : 0;
            }
            std::printf("largest difference from the kernel's figure: %.2f MHz; within 1 MHz: %d of %zu\n", worst,
                        within, results.size());
        }
    }

    if (second)
        std::printf("\none-second clock: %u MHz\n", stovix::MeasureClockOneSecond());
    return 0;
}
