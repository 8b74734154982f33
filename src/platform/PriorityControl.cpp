/*
 * Joins the PriorityControl interface to the free functions of the priority namespace, so callers
 * can hold the interface while one shared object passes each call straight on and hands back its
 * result. That object keeps no state of its own. The naming functions stand apart and only turn
 * numbers into text.
 */
#include "platform/PriorityControl.h"

#include "platform/Priority.h"

namespace stovix {
namespace {

class SystemPriorityControl : public PriorityControl {
public:
    // The priority:: prefix is what reaches the system function; the bare name would find this
    // member and call itself without end.
    int GetProcessPriorityClass() override { return priority::GetProcessPriorityClass(); }
    bool SetProcessPriorityClass(int priorityClass) override
    {
        return priority::SetProcessPriorityClass(priorityClass);
    }
    int GetCurrentThreadPriority() override { return priority::GetCurrentThreadPriority(); }
    bool SetCurrentThreadPriority(int priority) override { return priority::SetCurrentThreadPriority(priority); }
};

}  // namespace

PriorityControl& SystemPriorities()
{
    // Built on the first call and shared by later ones.
    static SystemPriorityControl system;
    return system;
}

std::string PriorityClassName(int priorityClass)
{
    switch (priorityClass) {
    case priority::kIdleClass: return "Idle";
    case priority::kNormalClass: return "Normal";
    case priority::kHighClass: return "High";
    case priority::kRealtimeClass: return "Real-time";
    default: return std::to_string(priorityClass);
    }
}

std::string ThreadPriorityName(int value)
{
    switch (value) {
    case priority::kThreadIdle: return "Idle";
    case priority::kThreadLowest: return "Lowest";
    case priority::kThreadBelowNormal: return "Below normal";
    case priority::kThreadNormal: return "Normal";
    case priority::kThreadAboveNormal: return "Above normal";
    case priority::kThreadHighest: return "Highest";
    case priority::kThreadTimeCritical: return "Time-critical";
    default: return std::to_string(value);
    }
}

}  // namespace stovix
