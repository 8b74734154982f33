#include "platform/Priority.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace stovix::priority {

// How a class and a thread priority are placed on Linux. Nice values are per thread on Linux, so
// every thread gets the nice value of its cell; setting the class re-places every thread it
// governs (see SetProcessPriorityClass).
//
// The window thread (the process's main thread, where the windows live):
//
//   thread priority:  Idle -15  Lowest -2  Below -1  Normal 0  Above 1  Highest 2  TimeCritical 15
//   class
//   Idle 64           IDLE      IDLE       IDLE      IDLE      IDLE     IDLE       nice -20
//   Normal 32         IDLE      nice 4     nice 2    nice 0    nice -2  nice -4    nice -20
//   High 128          IDLE      nice -6    nice -8   nice -10  nice -12 nice -14   nice -20
//   Realtime 256      IDLE      nice -11   nice -13  nice -15  nice -17 nice -19   RR 1 (*)
//
// Every other thread (module workers, the benchmark's thread, helpers):
//
//   thread priority:  Idle -15  Lowest -2  Below -1  Normal 0  Above 1  Highest 2  TimeCritical 15
//   class
//   Idle 64           IDLE      IDLE       IDLE      IDLE      IDLE     IDLE       nice 0
//   Normal 32         IDLE      nice 4     nice 2    nice 0    nice 0   nice 0     nice 0
//   High 128          IDLE      nice 0     nice 0    nice 0    nice 0   nice 0     nice 0
//   Realtime 256      IDLE      nice 0     nice 0    nice 0    nice 0   nice 0     RR 1 (*)
//
// IDLE is SCHED_IDLE, "nice n" is SCHED_OTHER at nice n, RR 1 is SCHED_RR at its lowest priority.
// The second table is the first one with nothing above nice 0: the display server, the terminal
// and every other program of the desktop run at nice 0, and six busy workers at nice -10 took the
// desktop away for seconds on a two-core machine. At nice 0 the workers share the processors
// fairly with those programs, while the window thread, raised above them, stays responsive. The
// order of the classes and thread priorities holds in both tables; in the second, the cells
// above nice 0 become equal.
// (*) Only one thread of the process at a time runs SCHED_RR: a second time-critical thread in
// the real-time class gets the cell's nice value instead (-20 for the window thread, 0 for the
// others), because real-time spinners on every core of a small machine starve the window for
// hundreds of milliseconds. When SCHED_RR is refused, that nice value is tried instead.
//
// Ordinary users may lower a thread (raise its nice value, enter SCHED_IDLE) but not raise it
// again; such refusals are silent, and the recorded class or thread priority stays what it was.
namespace {

enum class Policy { Other, Idle, RoundRobin };

struct Placement {
    Policy policy = Policy::Other;
    int nice = 0;
};

constexpr int kTimeCriticalNice = -20;
// Threads other than the window thread never go above this (lower nice is higher priority).
constexpr int kWorkerHighestNice = 0;

int ClassBaseNice(int priorityClass)
{
    switch (priorityClass) {
    case kHighClass: return -10;
    case kRealtimeClass: return -15;
    default: return 0;
    }
}

int ThreadNiceStep(int priority)
{
    switch (priority) {
    case kThreadLowest: return 4;
    case kThreadBelowNormal: return 2;
    case kThreadAboveNormal: return -2;
    case kThreadHighest: return -4;
    default: return 0;
    }
}

// The cell of the tables above; for RoundRobin, `nice` is the fallback.
Placement PlacementFor(int priorityClass, int priority, bool windowThread)
{
    const int highest = windowThread ? kTimeCriticalNice : kWorkerHighestNice;
    if (priority == kThreadTimeCritical) {
        if (priorityClass == kRealtimeClass)
            return {Policy::RoundRobin, highest};
        return {Policy::Other, highest};
    }
    if (priority == kThreadIdle || priorityClass == kIdleClass)
        return {Policy::Idle, 0};
    return {Policy::Other, std::max(highest, ClassBaseNice(priorityClass) + ThreadNiceStep(priority))};
}

bool IsWindowThread(std::uint32_t threadId)
{
    // The main thread's id is the process id.
    return threadId == static_cast<std::uint32_t>(getpid());
}

struct State {
    std::mutex lock;
    int priorityClass = kNormalClass;
    std::map<std::uint32_t, int> threadPriority;  // threads that set a priority other than normal
    std::set<std::uint32_t> governed;             // threads the class governs, until they end
    std::uint32_t roundRobinThread = 0;           // the one thread running SCHED_RR, or 0
};

State& TheState()
{
    static State* state = new State;  // never destroyed: threads may exit after static teardown
    return *state;
}

std::uint32_t SelfId()
{
    // Not cached: a forked child is a different thread.
    return static_cast<std::uint32_t>(gettid());
}

// Whether the thread is still one of this process's: a null signal checks without sending one.
bool ThreadAlive(std::uint32_t threadId)
{
    return syscall(SYS_tgkill, getpid(), static_cast<pid_t>(threadId), 0) == 0;
}

int CurrentPolicy(std::uint32_t threadId)
{
    const int policy = sched_getscheduler(static_cast<pid_t>(threadId));
    return policy < 0 ? policy : (policy & ~SCHED_RESET_ON_FORK);
}

bool SetPolicy(std::uint32_t threadId, int policy, int schedPriority)
{
    if (CurrentPolicy(threadId) == policy && policy != SCHED_RR)
        return true;
    sched_param param{};
    param.sched_priority = schedPriority;
    return sched_setscheduler(static_cast<pid_t>(threadId), policy, &param) == 0;
}

bool SetOther(std::uint32_t threadId, int nice)
{
    if (!SetPolicy(threadId, SCHED_OTHER, 0))
        return false;
    // setpriority with PRIO_PROCESS and a thread id addresses just that thread on Linux.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}

// Places one thread; the state's lock is held. Returns whether the system accepted it.
bool Apply(State& state, std::uint32_t threadId, int priorityClass, int priority)
{
    const Placement placement = PlacementFor(priorityClass, priority, IsWindowThread(threadId));
    if (placement.policy != Policy::RoundRobin) {
        if (state.roundRobinThread == threadId)
            state.roundRobinThread = 0;
        if (placement.policy == Policy::Idle)
            return SetPolicy(threadId, SCHED_IDLE, 0);
        return SetOther(threadId, placement.nice);
    }

    if (state.roundRobinThread != 0 && state.roundRobinThread != threadId && !ThreadAlive(state.roundRobinThread))
        state.roundRobinThread = 0;
    if (state.roundRobinThread == 0 || state.roundRobinThread == threadId) {
        if (SetPolicy(threadId, SCHED_RR, sched_get_priority_min(SCHED_RR))) {
            state.roundRobinThread = threadId;
            return true;
        }
        if (state.roundRobinThread == threadId)
            state.roundRobinThread = 0;
    }
    return SetOther(threadId, placement.nice);
}

int RecordedPriority(const State& state, std::uint32_t threadId)
{
    const auto found = state.threadPriority.find(threadId);
    return found == state.threadPriority.end() ? kThreadNormal : found->second;
}

void Record(State& state, std::uint32_t threadId, int priority)
{
    if (priority == kThreadNormal)
        state.threadPriority.erase(threadId);
    else
        state.threadPriority[threadId] = priority;
}

// Forgets the calling thread's priority when it ends, so a later thread that reuses its id
// starts as normal.
struct ExitCleanup {
    std::uint32_t threadId = 0;
    ~ExitCleanup()
    {
        if (threadId == 0)
            return;
        State& state = TheState();
        const std::lock_guard guard(state.lock);
        state.threadPriority.erase(threadId);
        state.governed.erase(threadId);
        if (state.roundRobinThread == threadId)
            state.roundRobinThread = 0;
    }
};

thread_local ExitCleanup t_cleanup;

}  // namespace

bool IsPriorityClass(int value)
{
    return value == kIdleClass || value == kNormalClass || value == kHighClass || value == kRealtimeClass;
}

bool IsThreadPriority(int value)
{
    return value == kThreadIdle || value == kThreadTimeCritical || (value >= kThreadLowest && value <= kThreadHighest);
}

int GetProcessPriorityClass()
{
    State& state = TheState();
    const std::lock_guard guard(state.lock);
    return state.priorityClass;
}

bool SetProcessPriorityClass(int priorityClass)
{
    if (!IsPriorityClass(priorityClass))
        return false;
    State& state = TheState();
    const std::lock_guard guard(state.lock);
    const std::uint32_t self = SelfId();
    if (!Apply(state, self, priorityClass, RecordedPriority(state, self)))
        return false;
    state.priorityClass = priorityClass;
    state.governed.insert(self);
    t_cleanup.threadId = self;

    // Forget threads that have ended without saying so, then re-place the rest. Threads that
    // never took part (a library's, a sanitizer's) are left where they are.
    const auto ended = [](std::uint32_t thread) { return !ThreadAlive(thread); };
    std::erase_if(state.threadPriority, [&](const auto& entry) { return ended(entry.first); });
    std::erase_if(state.governed, ended);
    for (const std::uint32_t thread : state.governed) {
        if (thread != self)
            Apply(state, thread, priorityClass, RecordedPriority(state, thread));
    }
    return true;
}

int GetThreadPriority(std::uint32_t threadId)
{
    State& state = TheState();
    const std::lock_guard guard(state.lock);
    return RecordedPriority(state, threadId);
}

bool SetThreadPriority(std::uint32_t threadId, int priority)
{
    if (!IsThreadPriority(priority))
        return false;
    const bool self = threadId == SelfId();
    if (!self && !ThreadAlive(threadId))
        return false;
    State& state = TheState();
    {
        const std::lock_guard guard(state.lock);
        if (!Apply(state, threadId, state.priorityClass, priority))
            return false;
        Record(state, threadId, priority);
        state.governed.insert(threadId);
    }
    if (self)
        t_cleanup.threadId = threadId;
    return true;
}

int GetCurrentThreadPriority()
{
    return GetThreadPriority(SelfId());
}

bool SetCurrentThreadPriority(int priority)
{
    return SetThreadPriority(SelfId(), priority);
}

}  // namespace stovix::priority
