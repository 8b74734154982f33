#include "platform/Priority.h"

#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace stovix::priority {
namespace {

// Thread priority -> nice step relative to the process class's base level.
int NiceDelta(int priority)
{
    switch (priority) {
    case kThreadIdle: return 19;
    case kThreadLowest: return 4;
    case kThreadBelowNormal: return 2;
    case kThreadAboveNormal: return -2;
    case kThreadHighest: return -4;
    case kThreadTimeCritical: return -20;
    default: return 0;
    }
}

thread_local int t_priority = kThreadNormal;

}  // namespace

int GetCurrentThreadPriority()
{
    return t_priority;
}

bool SetCurrentThreadPriority(int priority)
{
    // setpriority with PRIO_PROCESS and a thread id addresses just that thread on Linux.
    const int rc = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceDelta(priority));
    if (rc != 0)
        return false;
    t_priority = priority;
    return true;
}

}  // namespace stovix::priority
