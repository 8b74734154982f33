/*
 * Binds the clock estimate to the real machine; priorities is a plain pointer, so its target must
 * outlive the returned struct.
 */
#include "core/cpu/ClockSources.h"

#include "platform/PerformanceCounter.h"
#include "platform/PriorityControl.h"

namespace stovix {

ClockSources SystemClockSources()
{
    return ClockSources{
        .queryFrequency = counter::QueryFrequency,
        .readCounter = counter::Read,
        .readTimeStamp = counter::ReadTimeStamp,
        .priorities = &SystemPriorities(),
    };
}

}  // namespace stovix
