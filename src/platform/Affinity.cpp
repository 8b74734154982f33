#include "platform/Affinity.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace stovix::affinity {
namespace {

struct PinnedWork {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t index = 0;
    unsigned processor = 0;
    pthread_t thread{};
    bool started = false;
    bool pinned = false;  // set by the thread once it runs on `processor` alone
};

// The thread pins itself before anything else: pinning a thread that has not started yet holds up
// the thread creating it while the system moves the new thread (a third of a millisecond on a
// virtual machine), and threads pinning themselves move side by side.
void* RunWork(void* argument)
{
    auto* job = static_cast<PinnedWork*>(argument);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(job->processor, &set);
    if (pthread_setaffinity_np(pthread_self(), sizeof set, &set) != 0)
        return nullptr;
    job->pinned = true;
    (*job->work)(job->index);
    return nullptr;
}

// Starts the job's thread: 0, or the error that prevented it.
int StartPinned(PinnedWork& job)
{
    if (job.processor >= CPU_SETSIZE)
        return EINVAL;
    const int error = pthread_create(&job.thread, nullptr, RunWork, &job);
    job.started = error == 0;
    return error;
}

}  // namespace

std::uint32_t ProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<std::uint32_t>(count) : 1u;
}

bool ProcessAffinityMask(std::uint32_t& mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    mask = 0;
    for (int p = 0; p < 32; ++p)
        if (CPU_ISSET(p, &set))
            mask |= std::uint32_t{1} << p;
    return true;
}

std::vector<bool> RunPinnedEach(const std::vector<unsigned>& processors, const std::function<void(std::size_t)>& work)
{
    std::vector<PinnedWork> jobs(processors.size());
    const auto joinStarted = [&jobs] {
        for (PinnedWork& job : jobs) {
            if (job.started)
                pthread_join(job.thread, nullptr);
            job.started = false;
        }
    };
    // The calling thread takes the job of the processor it runs on, so that no thread has to be
    // moved there: a new thread starts on an idle processor, and moving it costs a third of a
    // millisecond on a virtual machine.
    const int here = sched_getcpu();
    std::size_t own = processors.size();
    for (std::size_t i = 0; i < processors.size(); ++i) {
        jobs[i].work = &work;
        jobs[i].index = i;
        jobs[i].processor = processors[i];
        if (own == processors.size() && here >= 0 && processors[i] == static_cast<unsigned>(here)) {
            own = i;
            continue;
        }
        // Out of threads: wait for those running, then try this one again.
        if (StartPinned(jobs[i]) == EAGAIN) {
            joinStarted();
            StartPinned(jobs[i]);
        }
    }
    if (own < processors.size()) {
        PinnedWork& job = jobs[own];
        cpu_set_t saved;
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(job.processor, &set);
        job.pinned = pthread_getaffinity_np(pthread_self(), sizeof saved, &saved) == 0 &&
                     pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
        if (job.pinned) {
            try {
                work(own);
            } catch (...) {
                // Against the rule, but the caller keeps its processors and no thread is left
                // with a job that is gone.
                pthread_setaffinity_np(pthread_self(), sizeof saved, &saved);
                joinStarted();
                throw;
            }
            pthread_setaffinity_np(pthread_self(), sizeof saved, &saved);
        } else {
            StartPinned(job);  // the caller cannot be pinned: a thread of its own after all
        }
    }
    joinStarted();
    std::vector<bool> ran(processors.size(), false);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        ran[i] = jobs[i].pinned;
    return ran;
}

int CurrentProcessor()
{
    return sched_getcpu();
}

bool CurrentThreadProcessors(std::vector<unsigned>& processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0)
        return false;
    processors.clear();
    for (unsigned p = 0; p < CPU_SETSIZE; ++p)
        if (CPU_ISSET(p, &set))
            processors.push_back(p);
    return true;
}

bool SetCurrentThreadProcessors(const std::vector<unsigned>& processors)
{
    if (processors.empty())
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned p : processors) {
        if (p >= CPU_SETSIZE)
            return false;
        CPU_SET(p, &set);
    }
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

}  // namespace stovix::affinity
