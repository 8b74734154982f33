/*
 * Works out a module's status from its slot row, its settings and the run state, and turns a
 * status into a script name or a text for people. ModuleStatusIn only reads the per-slot flags and
 * pass count, and the order of its tests decides which status wins.
 */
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
    case ModuleStatus::NoWholePass: return "no_whole_pass";
    case ModuleStatus::Disabled: return "disabled";
    case ModuleStatus::NotAvailable: return "not_available";
    }
    // Reached only by a value outside the enum; the fallback claims no pass.
    return "no_whole_pass";
}

const char* ModuleVerdictText(ModuleStatus status)
{
    switch (status) {
    case ModuleStatus::Running: return "Running";
    case ModuleStatus::Passed: return "Passed";
    case ModuleStatus::Failed: return "Error occured in module";
    case ModuleStatus::Exception: return "Exception error occured";
    case ModuleStatus::NoWholePass: return "No whole pass";
    case ModuleStatus::Disabled: return "N/A";
    case ModuleStatus::NotAvailable: return "Not Available in Lite Edition";
    }
    return "No whole pass";
}

ModuleStatus ModuleStatusIn(const ModuleSlot& slot, const ModuleSettings& settings, const RunState& state, bool running)
{
    const auto i = static_cast<std::size_t>(slot.slot);
    if (!slot.hasTest)
        return ModuleStatus::NotAvailable;
    if (settings.Enabled == 0)
        return ModuleStatus::Disabled;
    // Tested before the error flag, so a slot with both flags set reads as Exception.
    if (state.ModuleException[i].load())
        return ModuleStatus::Exception;
    if (state.ModuleError[i].load())
        return ModuleStatus::Failed;
    // Comes after both flags, so a failure shows while the run is still going, and before the pass
    // count, so 3 finished passes still read Running until it ends.
    if (running)
        return ModuleStatus::Running;
    return state.PassesDone[i].load() > 0 ? ModuleStatus::Passed : ModuleStatus::NoWholePass;
}

}  // namespace stovix
