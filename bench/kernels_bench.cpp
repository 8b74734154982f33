// How steady the benchmark figures are: runs every kernel this processor can run, in the tab's
// order, five times over (as five presses of the Benchmark button would), and prints per kernel
// the median figure and the spread max / min. The aim is a spread under 3% for every kernel.
//
//   kernels_bench [--precision 1..3] [--rounds N] [--realtime] [--cpu N] [--rest MS] [--runner]
//
// --runner runs each round as the Benchmark tab does, through BenchmarkRunner on a thread of its
// own: real-time class and time-critical thread as far as granted, the runner's own rest before
// each kernel (--rest and --realtime do not apply).
// --realtime asks for SCHED_RR as the Benchmark tab's real-time priority does (needs the right
// to; refused otherwise); --cpu pins the run to one processor. Between two kernels the run rests
// for --rest milliseconds (default 20): Linux lets real-time threads have at most 950 ms of every
// second (sched_rt_runtime_us) and stops a spinner that takes more for the rest of that second,
// which lands inside some kernel's timed loop.
#include "core/benchmark/BenchKernels.h"
#include "core/benchmark/BenchmarkRunner.h"

#include <algorithm>
#include <cpuid.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

bool Has3DNow()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000001u)
        return false;
    __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx);
    return (edx & (1u << 31)) != 0;
}

bool Available(const stovix::BenchKernel& kernel)
{
    switch (kernel.set) {
    case stovix::BenchSet::Mmx: return __builtin_cpu_supports("mmx");
    case stovix::BenchSet::Sse: return __builtin_cpu_supports("sse");
    case stovix::BenchSet::ThreeDNow: return Has3DNow();
    default: return true;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int precision = 1;
    int rounds = 5;
    bool realtime = false;
    int cpu = -1;
    int restMs = 20;
    bool runner = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--precision") && i + 1 < argc)
            precision = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--realtime"))
            realtime = true;
        else if (!std::strcmp(argv[i], "--cpu") && i + 1 < argc)
            cpu = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rest") && i + 1 < argc)
            restMs = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runner"))
            runner = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--precision 1..3] [--rounds N] [--realtime] [--cpu N] "
                         "[--rest MS] [--runner]\n",
                         argv[0]);
            return 2;
        }
    }

    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0)
            std::fprintf(stderr, "could not pin to processor %d\n", cpu);
    }
    if (realtime && !runner) {
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_RR);
        if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) != 0)
            std::fprintf(stderr, "real-time priority refused; running at normal priority\n");
    }

    std::vector<const stovix::BenchKernel*> kernels;
    for (const stovix::BenchKernel& kernel : stovix::kBenchKernels)
        if (Available(kernel))
            kernels.push_back(&kernel);

    std::vector<std::vector<std::int32_t>> figures(kernels.size());
    if (runner) {
        stovix::BenchmarkChoice choice;
        choice.precision = precision;
        for (const stovix::BenchKernel* kernel : kernels)
            choice.sets[static_cast<int>(kernel->set)] = true;
        stovix::BenchmarkSystem system;
        system.log = [](int) {};
        // A kernel's figure is reported after every pass of a run; the last one is the run's.
        std::vector<std::int32_t> last(kernels.size());
        stovix::BenchmarkObserver observer;
        observer.figure = [&](const stovix::BenchKernel& kernel, std::int32_t figure) {
            const auto at = std::find(kernels.begin(), kernels.end(), &kernel);
            last[static_cast<std::size_t>(at - kernels.begin())] = figure;
        };
        for (int round = 0; round < rounds; ++round) {
            std::thread([&] { stovix::BenchmarkRunner(system).Run(choice, observer); }).join();
            for (std::size_t k = 0; k < kernels.size(); ++k)
                figures[k].push_back(last[k]);
        }
        restMs = static_cast<int>(stovix::BenchmarkRunner::kRest.count());
    }
    for (int round = 0; round < rounds && !runner; ++round)
        for (std::size_t k = 0; k < kernels.size(); ++k) {
            figures[k].push_back(stovix::RunBenchKernel(*kernels[k], precision));
            const timespec rest{restMs / 1000, (restMs % 1000) * 1'000'000L};
            nanosleep(&rest, nullptr);
        }

    std::printf("Precision %d, %d rounds, %d ms rest%s\n\n", precision, rounds, restMs,
                runner     ? ", through BenchmarkRunner"
                : realtime ? ", SCHED_RR"
                           : "");
    std::printf("%-15s %-6s %10s %10s %10s %9s   %s\n", "kernel", "unit", "median", "min", "max", "max/min",
                "figures in run order");
    for (std::size_t k = 0; k < kernels.size(); ++k) {
        std::vector<std::int32_t> sorted = figures[k];
        std::sort(sorted.begin(), sorted.end());
        const std::int32_t low = sorted.front(), high = sorted.back();
        const std::int32_t median = sorted[sorted.size() / 2];
        const double spread = low > 0 ? static_cast<double>(high) / low : 0.0;
        std::printf("%-15s %-6s %10d %10d %10d %9.3f %s ", kernels[k]->name,
                    kernels[k]->figure == stovix::FigureKind::Memory ? "MB/s" : "MIPS", median, low, high, spread,
                    spread > 1.03 || spread == 0.0 ? "!" : " ");
        for (std::int32_t figure : figures[k])
            std::printf(" %d", figure);
        std::printf("\n");
    }
    for (const stovix::BenchKernel& kernel : stovix::kBenchKernels)
        if (!Available(kernel))
            std::printf("%-15s not run: this processor lacks the instructions\n", kernel.name);
    return 0;
}
