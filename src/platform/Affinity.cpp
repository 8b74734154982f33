#include "platform/Affinity.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace stovix::affinity {
namespace {

void* RunWork(void* argument)
{
    const auto* work = static_cast<const std::function<void()>*>(argument);
    (*work)();
    return nullptr;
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

bool RunPinned(unsigned processor, const std::function<void()>& work)
{
    if (processor >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    // The affinity is applied before the thread runs; when the system refuses it, the thread is
    // ended before it reaches `work` and the creation fails.
    bool created = false;
    pthread_t thread{};
    if (pthread_attr_setaffinity_np(&attributes, sizeof set, &set) == 0)
        created = pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (!created)
        return false;
    pthread_join(thread, nullptr);
    return true;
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
