#include "core/diagnostic/ModuleStatus.h"

#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"

namespace stovix {

const char* ModuleStatusName(ModuleStatus status)
{
    switch (status) {
    case ModuleStatus::Running: return "running";
    case ModuleStatus::Passed: return "passed";
    case ModuleStatus::Failed: return "failed";
    case ModuleStatus::Exception: return "exception";
    case ModuleStatus::NotRun: return "not_run";
    case ModuleStatus::Disabled: return "disabled";
    case ModuleStatus::NotAvailable: return "not_available";
    }
    return "not_run";
}

ModuleStatus ModuleStatusIn(const ModuleSlot& slot, const ModuleSettings& settings, const RunState& state, bool running)
{
    const auto i = static_cast<std::size_t>(slot.slot);
    if (!slot.hasTest)
        return ModuleStatus::NotAvailable;
    if (settings.Enabled == 0)
        return ModuleStatus::Disabled;
    if (state.ModuleException[i].load())
        return ModuleStatus::Exception;
    if (state.ModuleError[i].load())
        return ModuleStatus::Failed;
    if (running)
        return ModuleStatus::Running;
    return state.PassesDone[i].load() > 0 ? ModuleStatus::Passed : ModuleStatus::NotRun;
}

}  // namespace stovix
