#pragma once

#include "core/benchmark/BenchKernels.h"
#include "core/benchmark/MachineLoad.h"
#include "core/benchmark/RepeatedFigure.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stovix {

class PriorityControl;
struct AppSettings;
struct ProcessorInfo;

inline constexpr int kBenchSetCount = 6;

// Timed repeats of every kernel after its warm-up: at least kDefaultBenchRepeats, and on until
// they have taken kMeasureKernelFor times the kernel's Precision factor, however many that takes
// (up to kMaxTimedRepeats). Five repeats of a short loop take a few milliseconds of the
// machine's time, and one disturbance that long lowers all five; spread over a quarter of a
// second, some repeats miss it. The window grows with the loop, so a higher Precision still
// measures for longer. A user who asks for a number of repeats gets exactly that many
// (kMaxBenchRepeats at most).
//
// Those repeats and that window are shared out over kBenchPasses passes over the chosen kernels,
// each pass with its own warm-up, and the figure is the best repeat of all the passes. A slowdown
// of the machine lasting a second or two lowers every repeat inside it, however many; a kernel
// measured at three moments seconds apart has passes outside it.
inline constexpr int kDefaultBenchRepeats = 5;
inline constexpr int kMaxBenchRepeats = 100;
inline constexpr int kMaxTimedRepeats = 1000;
inline constexpr std::chrono::milliseconds kMeasureKernelFor{250};
inline constexpr int kBenchPasses = 3;

// Which sets a benchmark runs and at what Precision, decided when the user starts it.
struct BenchmarkChoice {
    std::array<bool, kBenchSetCount> sets{};  // indexed by BenchSet
    int precision = 1;                        // the Precision setting, as stored
    int repeats = kDefaultBenchRepeats;       // timed repeats per kernel at least, after one warm-up
    // ... and on until they have taken this long, times the kernel's Precision factor; zero for
    // exactly `repeats`
    std::chrono::milliseconds measureFor = kMeasureKernelFor;
    // Passes over all the kernels, each taking its share of the above; with exactly `repeats`,
    // no more passes than repeats.
    int passes = kBenchPasses;

    bool Runs(BenchSet set) const { return sets[static_cast<int>(set)]; }
};

// A set runs when its setting is on; the MMX, SSE and 3DNow! sets also need the instructions
// (a setting switched on in an edited registry does not make a processor able to run them).
BenchmarkChoice ChooseBenchmarks(const AppSettings& settings, const ProcessorInfo& cpu);

// The kernels a run takes, in run order.
std::vector<const BenchKernel*> KernelsToRun(const BenchmarkChoice& choice);

// The processor a benchmark holds its thread on, out of those it may use (in ascending order):
// the last one, so that every run on the same machine measures on the same processor. The first
// one tends to take more of the system's interrupts.
unsigned ChooseBenchmarkProcessor(const std::vector<unsigned>& available);

// What a run uses of the system. The defaults are the real ones; tests replace some.
struct BenchmarkSystem {
    std::function<std::int32_t(const BenchKernel&, int precision)> runKernel;  // RunBenchKernel
    std::function<void()> rest;  // before every timed loop: a BenchmarkRest
    // platform/Affinity, for the calling thread
    std::function<bool(std::vector<unsigned>&)> getProcessors;
    std::function<bool(const std::vector<unsigned>&)> setProcessors;
    std::function<MachineLoad()> sampleLoad;          // SampleMachineLoad
    PriorityControl* priorities;                      // SystemPriorities(); the thread's is the calling thread's
    std::function<void(int stringId)> log;            // LogComment
    std::function<void(const std::string&)> logText;  // LogText
    std::function<std::chrono::steady_clock::time_point()> now;  // how long a kernel's repeats took

    BenchmarkSystem();
};

// What a run found before its first kernel.
struct BenchmarkConditions {
    int processor = -1;    // the processor the run holds its thread on; -1 when it could not
    std::string busyNote;  // BusyNote; empty when the machine is not busy
};

// Linux stops a real-time thread that has used its share of a second (sched_rt_runtime_us, 950 ms
// of every 1000 by default) for the rest of that second. Resting before a timed loop keeps that
// pause out of the loops: after kRunBeforeRest of running since the last rest, the thread sleeps a
// fifth of that running time; before that it goes straight on, so a benchmark of many short loops
// does not spend its time asleep.
inline constexpr std::chrono::milliseconds kRunBeforeRest{200};
std::chrono::nanoseconds RestAfterRunning(std::chrono::nanoseconds running);

// The rest before every timed loop of a run, keeping the time of its own last rest. Its first rest
// is kRest: what ran before it is not known.
class BenchmarkRest {
public:
    void operator()();

private:
    bool m_rested = false;
    std::chrono::steady_clock::time_point m_lastRest;
};

// Where a run's progress goes, called on the running thread as it happens. Whoever shows it must
// only hand the news on, never wait for another thread.
struct BenchmarkObserver {
    std::function<void(const BenchmarkConditions&)> conditions;  // before the first kernel
    std::function<void(const BenchKernel&)> kernelStarting;      // in the first pass: its field shows "..."
    std::function<void(int pass, int passes)> passStarting;      // before every pass after the first (from 2)
    // After each of a kernel's passes, with all its repeats so far; repeated just before figure.
    std::function<void(const BenchKernel&, const RepeatedFigure&)> repeated;
    std::function<void(const BenchKernel&, std::int32_t figure)> figure;  // its field shows "%d"
};

// The log line that names the processor a run holds its thread on (-1: none).
std::string BenchmarkProcessorLine(int processor);

// The log line at the start of every pass after the first: "Benchmark pass 2 of 3: ...".
std::string BenchmarkPassLine(int pass, int passes);

// The log line in place of "Set process priority to Real-time.." (or the thread's) when the
// system refused the raise, e.g. "Process priority stays Normal: the system refused Real-time".
std::string PriorityRefusedLine(const std::string& what, const std::string& kept, const std::string& refused);

// One benchmark run on the calling thread: holds the thread on one processor (logged), checks
// whether the machine is busy (logged when it is), raises the process to the real-time class and
// the thread to time-critical (logged as done, or what stays when the system refuses), runs every
// kernel of the chosen sets in order with a log line each, reports each figure as it arrives, goes
// over the kernels again in the further passes (a log line each) reporting each figure again,
// then restores the thread priority, after it the process class and last the processors the
// thread may use. In each pass a kernel's loop runs once to warm up and then as often as its share
// of the choice says (see kBenchPasses); its figure is the best repeat so far. Refused changes
// show no box; the restore steps run regardless.
class BenchmarkRunner {
public:
    // The rest before a run's first kernel (see BenchmarkRest).
    static constexpr std::chrono::milliseconds kRest{20};

    explicit BenchmarkRunner(BenchmarkSystem system = {});

    void Run(const BenchmarkChoice& choice, const BenchmarkObserver& observer);

    // From any thread: the kernel under way finishes the repeat under way (and at least one timed
    // repeat when it has none yet), no further kernel or pass starts, and the run restores the
    // priorities and returns. A runner that was asked to stop stays stopped.
    void RequestStop() { m_stop.store(true); }
    bool StopRequested() const { return m_stop.load(); }

private:
    // Adds the timed repeats of `kernel`'s pass `pass` of `passes` to `figures`; false when it
    // added none.
    bool Measure(const BenchKernel& kernel, const BenchmarkChoice& choice, int pass, int passes,
                 std::vector<std::int32_t>& figures);

    BenchmarkSystem m_system;
    std::atomic<bool> m_stop{false};
};

}  // namespace stovix
