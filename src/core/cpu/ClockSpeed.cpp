#include "core/cpu/ClockSpeed.h"

#include "core/cpu/TscStopwatch.h"
#include "platform/FaultGuard.h"
#include "platform/Priority.h"
#include "platform/PriorityControl.h"

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace stovix {
namespace {

std::uint32_t Low32(std::int64_t value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

std::uint32_t Low32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Within 1 MHz of the mean of three, tested without a division: |3e - sum| <= 3 (signed 32-bit).
bool NearMean(std::uint32_t estimate, std::uint32_t sum)
{
    const auto difference = static_cast<std::int32_t>(3u * estimate - sum);
    return difference >= -3 && difference <= 3;
}

// Raises the process class and the calling thread's priority for an estimate and puts both back
// however the estimate ends. Estimates running side by side (detection probes its processors at
// once) share one raise of the class: the first to start saves the class and raises it, the last
// to finish puts the saved class back. Each estimate raising and restoring the class on its own
// would undo the others' raise, and the last to finish could leave the class at real time.
class PriorityRaise {
public:
    explicit PriorityRaise(PriorityControl& priorities) : m_priorities(priorities)
    {
        {
            const std::lock_guard<std::mutex> guard(SharedLock());
            ClassHold& hold = SharedHolds()[&priorities];
            if (hold.holders++ == 0) {
                hold.saved = priorities.GetProcessPriorityClass();
                priorities.SetProcessPriorityClass(priority::kRealtimeClass);
            }
        }
        m_thread = priorities.GetCurrentThreadPriority();
        priorities.SetCurrentThreadPriority(priority::kThreadTimeCritical);
    }
    ~PriorityRaise()
    {
        {
            const std::lock_guard<std::mutex> guard(SharedLock());
            const auto hold = SharedHolds().find(&m_priorities);
            if (--hold->second.holders == 0) {
                m_priorities.SetProcessPriorityClass(hold->second.saved);
                SharedHolds().erase(hold);
            }
        }
        m_priorities.SetCurrentThreadPriority(m_thread);
    }
    PriorityRaise(const PriorityRaise&) = delete;
    PriorityRaise& operator=(const PriorityRaise&) = delete;

private:
    struct ClassHold {
        int holders = 0;
        int saved = 0;
    };
    // Per priority control, so that a test's stand-in never shares a raise with the system's.
    static std::mutex& SharedLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<PriorityControl*, ClassHold>& SharedHolds()
    {
        static std::map<PriorityControl*, ClassHold> holds;
        return holds;
    }

    PriorityControl& m_priorities;
    int m_thread = 0;
};

// The passes of one estimate, at whatever priority the caller set.
float MeasurePasses(const ClockSources& sources, std::int64_t frequency)
{
    const std::uint32_t tenthFrequency = Low32(frequency) / 10u;
    std::uint32_t e0 = 0;
    std::uint32_t e1 = 0;
    std::uint32_t e2 = 0;
    std::uint32_t sum = 0;
    for (int pass = 1;; ++pass) {
        e2 = e1;
        e1 = e0;

        // Wait for a fresh count, then time 1000 counts.
        std::uint32_t t0 = Low32(sources.readCounter());
        std::uint32_t t1;
        do {
            t1 = Low32(sources.readCounter());
        } while (t1 - t0 < 50u);
        const std::uint32_t c0 = Low32(sources.readTimeStamp());
        t0 = t1;
        do {
            t1 = Low32(sources.readCounter());
        } while (t1 - t0 < 1000u);
        const std::uint32_t c1 = Low32(sources.readTimeStamp());

        if (tenthFrequency == 0)
            throw std::domain_error("clock estimate: counter frequency below 10");
        const std::uint32_t microseconds = (t1 - t0) * 100000u / tenthFrequency;
        if (microseconds == 0)
            throw std::domain_error("clock estimate: a pass measured 0 microseconds");
        const std::uint32_t cycles = c1 - c0;
        e0 = cycles / microseconds;
        if (cycles % microseconds > microseconds / 2)
            ++e0;
        sum = e2 + e1 + e0;

        if (pass < 3)
            continue;
        if (pass >= 20)
            break;
        if (NearMean(e0, sum) && NearMean(e1, sum) && NearMean(e2, sum))
            break;
    }

    // A remainder of 2 rounds up.
    if (sum / 3u != (sum + 1u) / 3u)
        ++sum;
    return static_cast<float>(sum) * 0.33333334f;
}

}  // namespace

float EstimateClockSpeed()
{
    return EstimateClockSpeed(SystemClockSources());
}

float EstimateClockSpeed(const ClockSources& sources)
{
    std::int64_t frequency = 0;
    if (!sources.queryFrequency(frequency))
        return 0.0f;

    const PriorityRaise raise(*sources.priorities);
    // A processor fault while measuring ends the estimate as an exception does, with the
    // priorities put back: jumping out of the guard skips nothing that restores them.
    float mhz = 0.0f;
    if (RunGuarded([&] { mhz = MeasurePasses(sources, frequency); }).faulted)
        throw std::runtime_error("clock estimate: a processor fault ended a pass");
    return mhz;
}

std::uint32_t MeasureClockOneSecond()
{
    TscStopwatch stopwatch;
    stopwatch.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return ClockFromOneSecondCycles(stopwatch.elapsed());
}

std::uint32_t ClockFromOneSecondCycles(std::uint64_t cycles)
{
    return static_cast<std::uint32_t>(cycles / 10000u) / 100u;
}

}  // namespace stovix
