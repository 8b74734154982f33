#include "platform/PriorityControl.h"

#include "platform/Priority.h"

namespace stovix {
namespace {

class SystemPriorityControl : public PriorityControl {
public:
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
    static SystemPriorityControl system;
    return system;
}

}  // namespace stovix
