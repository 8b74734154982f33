#include "core/cpu/ClockSources.h"

#include "platform/PerformanceCounter.h"
#include "platform/Priority.h"

namespace stovix {

ClockSources SystemClockSources()
{
    return ClockSources{
        .queryFrequency = counter::QueryFrequency,
        .readCounter = counter::Read,
        .readTimeStamp = counter::ReadTimeStamp,
        .getPriorityClass = priority::GetProcessPriorityClass,
        .setPriorityClass = priority::SetProcessPriorityClass,
        .getThreadPriority = priority::GetCurrentThreadPriority,
        .setThreadPriority = priority::SetCurrentThreadPriority,
    };
}

}  // namespace stovix
