#include "core/benchmark/BenchmarkRunner.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "platform/Priority.h"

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

BenchmarkSystem::BenchmarkSystem()
    : runKernel([](const BenchKernel& kernel, int precision) { return RunBenchKernel(kernel, precision); }),
      rest([] { std::this_thread::sleep_for(BenchmarkRunner::kRest); }),
      getPriorityClass(priority::GetProcessPriorityClass),
      setPriorityClass(priority::SetProcessPriorityClass),
      getThreadPriority(priority::GetCurrentThreadPriority),
      setThreadPriority(priority::SetCurrentThreadPriority),
      log([](int stringId) { LogComment(stringId); })
{
}

BenchmarkRunner::BenchmarkRunner(BenchmarkSystem system) : m_system(std::move(system)) {}

void BenchmarkRunner::Run(const BenchmarkChoice& choice, const BenchmarkObserver& observer)
{
    const int savedClass = m_system.getPriorityClass();
    const int savedThread = m_system.getThreadPriority();

    // Refusals are silent: the run goes on at whatever the system granted.
    m_system.setPriorityClass(priority::kRealtimeClass);
    m_system.log(ids::kProcessPriorityRealtime);
    m_system.setThreadPriority(priority::kThreadTimeCritical);
    m_system.log(ids::kThreadPriorityRealtime);

    for (const BenchKernel* kernel : KernelsToRun(choice)) {
        if (StopRequested())
            break;
        m_system.log(kernel->stringId);
        if (observer.kernelStarting)
            observer.kernelStarting(*kernel);
        m_system.rest();
        if (StopRequested())
            break;
        const std::int32_t figure = m_system.runKernel(*kernel, choice.precision);
        if (observer.figure)
            observer.figure(*kernel, figure);
    }

    m_system.log(ids::kRestoringThreadPriority);
    m_system.setThreadPriority(savedThread);
    m_system.log(ids::kRestoringProcessPriority);
    m_system.setPriorityClass(savedClass);
}

}  // namespace stovix
