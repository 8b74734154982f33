#include "core/benchmark/BenchmarkRunner.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "platform/Affinity.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <algorithm>
#include <thread>

namespace stovix {

BenchmarkChoice ChooseBenchmarks(const AppSettings& settings, const ProcessorInfo& cpu)
{
    BenchmarkChoice choice;
    auto set = [&](BenchSet which, bool on) { choice.sets[static_cast<int>(which)] = on; };
    set(BenchSet::Integer, settings.IntBench);
    set(BenchSet::FloatingPoint, settings.FPBench);
    set(BenchSet::Mmx, settings.MMXBench && cpu.hasMMX);
    set(BenchSet::Sse, settings.SSEBench && cpu.sseUsable);
    set(BenchSet::ThreeDNow, settings.ThreeDNowBench && cpu.has3DNow);
    set(BenchSet::Memory, settings.MemBench);
    choice.precision = settings.Precision;
    return choice;
}

std::vector<const BenchKernel*> KernelsToRun(const BenchmarkChoice& choice)
{
    std::vector<const BenchKernel*> kernels;
    for (const BenchKernel& kernel : kBenchKernels)
        if (choice.Runs(kernel.set))
            kernels.push_back(&kernel);
    return kernels;
}

unsigned ChooseBenchmarkProcessor(const std::vector<unsigned>& available)
{
    return available.empty() ? 0u : available.back();
}

std::string BenchmarkProcessorLine(int processor)
{
    if (processor < 0)
        return "Benchmark thread could not be held on one processor";
    return "Benchmark thread held on processor " + std::to_string(processor);
}

std::string PriorityRefusedLine(const std::string& what, const std::string& kept, const std::string& refused)
{
    return what + " priority stays " + kept + ": the system refused " + refused;
}

std::chrono::nanoseconds RestAfterRunning(std::chrono::nanoseconds running)
{
    if (running < kRunBeforeRest)
        return std::chrono::nanoseconds::zero();
    return running / 5;
}

void BenchmarkRest::operator()()
{
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds rest =
        m_rested ? RestAfterRunning(now - m_lastRest) : std::chrono::nanoseconds(BenchmarkRunner::kRest);
    if (rest <= std::chrono::nanoseconds::zero())
        return;
    std::this_thread::sleep_for(rest);
    m_rested = true;
    m_lastRest = std::chrono::steady_clock::now();
}

BenchmarkSystem::BenchmarkSystem()
    : runKernel([](const BenchKernel& kernel, int precision) { return RunBenchKernel(kernel, precision); }),
      rest(BenchmarkRest()),
      getProcessors(affinity::CurrentThreadProcessors),
      setProcessors(affinity::SetCurrentThreadProcessors),
      sampleLoad([] { return SampleMachineLoad(); }),
      priorities(&SystemPriorities()),
      log([](int stringId) { LogComment(stringId); }),
      logText([](const std::string& text) { LogText(text); }),
      now([] { return std::chrono::steady_clock::now(); })
{
}

BenchmarkRunner::BenchmarkRunner(BenchmarkSystem system) : m_system(std::move(system)) {}

void BenchmarkRunner::Run(const BenchmarkChoice& choice, const BenchmarkObserver& observer)
{
    // One processor for the whole run: processors of one machine need not be equal, and a thread
    // the scheduler moves between them measures first one, then the other.
    BenchmarkConditions conditions;
    std::vector<unsigned> savedProcessors;
    const bool haveProcessors = m_system.getProcessors(savedProcessors) && !savedProcessors.empty();
    if (haveProcessors) {
        const unsigned chosen = ChooseBenchmarkProcessor(savedProcessors);
        if (m_system.setProcessors({chosen}))
            conditions.processor = static_cast<int>(chosen);
    }
    m_system.logText(BenchmarkProcessorLine(conditions.processor));

    // A busy machine is said, not refused: the figures are still what this machine gave.
    conditions.busyNote = BusyNote(m_system.sampleLoad(), haveProcessors ? savedProcessors.size() : 1);
    if (!conditions.busyNote.empty())
        m_system.logText(conditions.busyNote);
    if (observer.conditions)
        observer.conditions(conditions);

    PriorityControl& priorities = *m_system.priorities;
    const int savedClass = priorities.GetProcessPriorityClass();
    const int savedThread = priorities.GetCurrentThreadPriority();

    // A refusal shows no box: the run goes on at whatever the system granted, and the log says
    // what that is.
    if (priorities.SetProcessPriorityClass(priority::kRealtimeClass))
        m_system.log(ids::kProcessPriorityRealtime);
    else
        m_system.logText(PriorityRefusedLine("Process", PriorityClassName(priorities.GetProcessPriorityClass()),
                                             PriorityClassName(priority::kRealtimeClass)));
    if (priorities.SetCurrentThreadPriority(priority::kThreadTimeCritical))
        m_system.log(ids::kThreadPriorityRealtime);
    else
        m_system.logText(PriorityRefusedLine("Thread", ThreadPriorityName(priorities.GetCurrentThreadPriority()),
                                             ThreadPriorityName(priority::kThreadTimeCritical)));

    for (const BenchKernel* kernel : KernelsToRun(choice)) {
        if (StopRequested())
            break;
        m_system.log(kernel->stringId);
        if (observer.kernelStarting)
            observer.kernelStarting(*kernel);
        m_system.rest();
        if (StopRequested())
            break;
        const RepeatedFigure measured = Measure(*kernel, choice);
        if (observer.repeated)
            observer.repeated(*kernel, measured);
        if (observer.figure)
            observer.figure(*kernel, measured.figure);
    }

    m_system.log(ids::kRestoringThreadPriority);
    priorities.SetCurrentThreadPriority(savedThread);
    m_system.log(ids::kRestoringProcessPriority);
    priorities.SetProcessPriorityClass(savedClass);
    if (conditions.processor >= 0)
        m_system.setProcessors(savedProcessors);
}

RepeatedFigure BenchmarkRunner::Measure(const BenchKernel& kernel, const BenchmarkChoice& choice)
{
    // The warm-up brings the loop, its frame and the processor's clock up to speed; its figure is
    // not kept. The rest before it is the caller's.
    m_system.runKernel(kernel, choice.precision);
    std::vector<std::int32_t> figures;
    const int repeats = std::clamp(choice.repeats, 1, kMaxTimedRepeats);
    const auto window = choice.measureFor * PrecisionFactor(kernel.scale, choice.precision);
    const auto start = m_system.now();
    const auto enough = [&] {
        const int done = static_cast<int>(figures.size());
        return done >= kMaxTimedRepeats || (done >= repeats && m_system.now() - start >= window);
    };
    do {
        // A stop waits for one timed repeat at least, so the kernel still has a figure.
        if (!figures.empty() && StopRequested())
            break;
        m_system.rest();
        figures.push_back(m_system.runKernel(kernel, choice.precision));
    } while (!enough());
    return BestOfRepeats(figures);
}

}  // namespace stovix
