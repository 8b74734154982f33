/*
 * Runs the chosen benchmarks under steady conditions and reports each one's best figure. Run holds
 * the thread on one processor, notes the machine's load, raises the priorities, goes through the
 * kernels pass by pass and then puts everything back. Measure adds one pass's timed repeats to a
 * kernel's list, from which Run takes the best so far and tells the observer. All contact with the
 * system goes through the functions in BenchmarkSystem, so they can be replaced without changing
 * the run.
 */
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
namespace {

// Pass `pass` (from 0)'s share of `total` shared out over `passes`; the first passes take what
// does not divide evenly.
int ShareOfPass(int total, int pass, int passes)
{
    // Ten over three passes gives 12/3, 11/3 and 10/3, so 4, 3 and 3, which add up to ten again.
    return (total + passes - 1 - pass) / passes;
}

// The passes a run makes: those of the choice, but no more than exactly N repeats can fill.
int PassesOf(const BenchmarkChoice& choice)
{
    const int passes = std::max(choice.passes, 1);
    // With a measuring time, repeats are only a minimum, so every pass asked for can be filled.
    if (choice.measureFor > std::chrono::milliseconds::zero())
        return passes;
    // Without one, each pass needs at least one repeat of its own: 2 repeats and 3 passes make 2
    // passes.
    return std::min(passes, std::clamp(choice.repeats, 1, kMaxTimedRepeats));
}

}  // namespace

BenchmarkChoice ChooseBenchmarks(const AppSettings& settings, const ProcessorInfo& cpu)
{
    BenchmarkChoice choice;
    // The enum value is the index into `sets`. The MMX, SSE and 3DNow! sets need the user's
    // setting and the processor's support together, since their loops would fault on a processor
    // without the instructions.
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
    // Takes the last one listed; 0 stands in for an empty list.
    return available.empty() ? 0u : available.back();
}

std::string BenchmarkProcessorLine(int processor)
{
    if (processor < 0)
        return "Benchmark thread could not be held on one processor";
    return "Benchmark thread held on processor " + std::to_string(processor);
}

std::string BenchmarkPassLine(int pass, int passes)
{
    return "Benchmark pass " + std::to_string(pass) + " of " + std::to_string(passes) +
           ": every kernel again, each keeping its best figure";
}

std::string PriorityRefusedLine(const std::string& what, const std::string& kept, const std::string& refused)
{
    return what + " priority stays " + kept + ": the system refused " + refused;
}

std::chrono::nanoseconds RestAfterRunning(std::chrono::nanoseconds running)
{
    if (running < kRunBeforeRest)
        return std::chrono::nanoseconds::zero();
    // A fifth of the running time: 500 ms of work, if that reaches kRunBeforeRest, earns 100 ms of
    // rest.
    return running / 5;
}

void BenchmarkRest::operator()()
{
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier rest to measure from and takes the fixed kRest.
    const std::chrono::nanoseconds rest =
        m_rested ? RestAfterRunning(now - m_lastRest) : std::chrono::nanoseconds(BenchmarkRunner::kRest);
    // m_lastRest stays as it is when no rest is taken, so short kernels add up their running time
    // until one is due.
    if (rest <= std::chrono::nanoseconds::zero())
        return;
    std::this_thread::sleep_for(rest);
    m_rested = true;
    // Read again after the sleep, so the rest itself does not count as running.
    m_lastRest = std::chrono::steady_clock::now();
}

// Fills in the real system for each hook; a caller may overwrite single ones before giving the
// object to BenchmarkRunner.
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
    // An empty list counts as failure: there would be nothing to choose from and nothing to
    // restore.
    const bool haveProcessors = m_system.getProcessors(savedProcessors) && !savedProcessors.empty();
    if (haveProcessors) {
        const unsigned chosen = ChooseBenchmarkProcessor(savedProcessors);
        // The processor is recorded only when the system accepted it; the restoring at the end
        // goes by this.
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
    // Both read before either is raised, as these are the values put back at the end.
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

    const std::vector<const BenchKernel*> kernels = KernelsToRun(choice);
    // Kept across the passes, with the same index as `kernels`, so a later pass adds to a kernel's
    // earlier repeats.
    std::vector<std::vector<std::int32_t>> figures(kernels.size());  // each kernel's repeats so far
    const int passes = PassesOf(choice);
    // Passes are the outer loop, so a kernel's repeats lie apart in time and a short disturbance
    // is less likely to spoil all of them.
    for (int pass = 0; pass < passes && !StopRequested(); ++pass) {
        if (pass > 0 && !kernels.empty()) {
            m_system.logText(BenchmarkPassLine(pass + 1, passes));
            if (observer.passStarting)
                observer.passStarting(pass + 1, passes);
        }
        for (std::size_t i = 0; i < kernels.size() && !StopRequested(); ++i) {
            const BenchKernel& kernel = *kernels[i];
            // Each kernel is announced once, in the first pass; later passes are announced as a
            // whole.
            if (pass == 0) {
                m_system.log(kernel.stringId);
                if (observer.kernelStarting)
                    observer.kernelStarting(kernel);
            }
            // False means a stop left this pass without a new repeat, so there is nothing new to
            // report.
            if (!Measure(kernel, choice, pass, passes, figures[i]))
                continue;
            // Taken over all passes so far, so the observer may get a kernel's figure again after
            // each pass.
            const RepeatedFigure measured = BestOfRepeats(figures[i]);
            if (observer.repeated)
                observer.repeated(kernel, measured);
            if (observer.figure)
                observer.figure(kernel, measured.figure);
        }
    }

    // Also reached after a stop, which only ends the loops above. The thread's priority goes back
    // first, then the process's, and last the processors.
    m_system.log(ids::kRestoringThreadPriority);
    priorities.SetCurrentThreadPriority(savedThread);
    m_system.log(ids::kRestoringProcessPriority);
    priorities.SetProcessPriorityClass(savedClass);
    if (conditions.processor >= 0)
        m_system.setProcessors(savedProcessors);
}

// Appends this pass's repeats to `figures` and returns whether any were added.
bool BenchmarkRunner::Measure(const BenchKernel& kernel, const BenchmarkChoice& choice, int pass, int passes,
                              std::vector<std::int32_t>& figures)
{
    // This pass's part of the repeats: 5 over 2 passes gives 3, then 2. A share of 0, when there
    // are more passes than repeats, becomes 1.
    const int least = std::max(ShareOfPass(std::clamp(choice.repeats, 1, kMaxTimedRepeats), pass, passes), 1);
    const int cap = ShareOfPass(kMaxTimedRepeats, pass, passes);
    // The time grows with the kernel's own length: 1 s at factor 4 over 2 passes gives 2 s in
    // each. Changed to nanoseconds before the division, so little is lost to rounding.
    const std::chrono::nanoseconds window =
        std::chrono::nanoseconds(choice.measureFor * PrecisionFactor(kernel.scale, choice.precision)) / passes;

    // The warm-up brings the loop, its frame and the processor's clock up to speed; its figure is
    // not kept.
    m_system.rest();
    const std::size_t before = figures.size();
    // A later pass can stop here, before the warm-up, because an earlier one has already left
    // figures.
    if (before > 0 && StopRequested())
        return false;
    m_system.runKernel(kernel, choice.precision);
    // Started after the warm-up, so its time does not use up the window; the rests between repeats
    // do.
    const auto start = m_system.now();
    const auto enough = [&] {
        const int done = static_cast<int>(figures.size() - before);
        // The cap ends the pass even with time left; otherwise both the least repeats and the
        // window must be met. With no measuring time the window is zero and the least repeats
        // decide.
        return done >= cap || (done >= least && m_system.now() - start >= window);
    };
    do {
        // A stop waits for one timed repeat at least, so the kernel still has a figure.
        if (!figures.empty() && StopRequested())
            break;
        m_system.rest();
        figures.push_back(m_system.runKernel(kernel, choice.precision));
    } while (!enough());
    return figures.size() > before;
}

}  // namespace stovix
