#pragma once

#include "core/benchmark/BenchKernels.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace stovix {

struct AppSettings;
struct ProcessorInfo;

inline constexpr int kBenchSetCount = 6;

// Which sets a benchmark runs and at what Precision, decided when the user starts it.
struct BenchmarkChoice {
    std::array<bool, kBenchSetCount> sets{};  // indexed by BenchSet
    int precision = 1;                        // the Precision setting, as stored

    bool Runs(BenchSet set) const { return sets[static_cast<int>(set)]; }
};

// A set runs when its setting is on; the MMX, SSE and 3DNow! sets also need the instructions
// (a setting switched on in an edited registry does not make a processor able to run them).
BenchmarkChoice ChooseBenchmarks(const AppSettings& settings, const ProcessorInfo& cpu);

// The kernels a run takes, in run order.
std::vector<const BenchKernel*> KernelsToRun(const BenchmarkChoice& choice);

// What a run uses of the system. The defaults are the real ones; tests replace some.
struct BenchmarkSystem {
    std::function<std::int32_t(const BenchKernel&, int precision)> runKernel;  // RunBenchKernel
    std::function<void()> rest;  // before every kernel, outside its timed loop: sleeps kRest
    // platform/Priority, for the calling thread
    std::function<int()> getPriorityClass;
    std::function<bool(int)> setPriorityClass;
    std::function<int()> getThreadPriority;
    std::function<bool(int)> setThreadPriority;
    std::function<void(int stringId)> log;  // LogComment

    BenchmarkSystem();
};

// Where a run's progress goes, called on the running thread as it happens. Whoever shows it must
// only hand the news on, never wait for another thread.
struct BenchmarkObserver {
    std::function<void(const BenchKernel&)> kernelStarting;               // its field shows "..."
    std::function<void(const BenchKernel&, std::int32_t figure)> figure;  // its field shows "%d"
};

// One benchmark run on the calling thread: raises the process to the real-time class and the
// thread to time-critical, runs every kernel of the chosen sets in order with a log line each,
// reports each figure as it arrives, then restores the thread priority and after it the process
// class. Refused priority changes are silent; the restore steps run regardless.
class BenchmarkRunner {
public:
    // Linux stops a real-time thread that has used its share of a second (sched_rt_runtime_us,
    // 950 ms of every 1000 by default) for the rest of that second; a short rest before each
    // kernel keeps that pause out of the timed loops.
    static constexpr std::chrono::milliseconds kRest{20};

    explicit BenchmarkRunner(BenchmarkSystem system = {});

    void Run(const BenchmarkChoice& choice, const BenchmarkObserver& observer);

    // From any thread: the kernel under way finishes, no further kernel starts, and the run
    // restores the priorities and returns. A runner that was asked to stop stays stopped.
    void RequestStop() { m_stop.store(true); }
    bool StopRequested() const { return m_stop.load(); }

private:
    BenchmarkSystem m_system;
    std::atomic<bool> m_stop{false};
};

}  // namespace stovix
