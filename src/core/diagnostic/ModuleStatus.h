#pragma once

#include "core/diagnostic/ModuleSlot.h"

namespace stovix {

struct ModuleSettings;
struct RunState;

// Where a module slot stands in a run. Every output of a run (window, print, text, JSON, metrics)
// shows a module by its status, so that none can say more than happened: a module that finished
// no whole pass never reads "Passed".
enum class ModuleStatus { Running, Passed, Failed, Exception, NoWholePass, Disabled, NotAvailable };

// Every status, in the order above.
inline constexpr ModuleStatus kModuleStatuses[] = {
    ModuleStatus::Running,     ModuleStatus::Passed,   ModuleStatus::Failed,       ModuleStatus::Exception,
    ModuleStatus::NoWholePass, ModuleStatus::Disabled, ModuleStatus::NotAvailable,
};

// The stable name of a status, for scripts: "running", "passed", "failed", "exception",
// "no_whole_pass", "disabled", "not_available".
const char* ModuleStatusName(ModuleStatus status);

// The verdict a person reads: "Passed", "Error occured in module", "Exception error occured",
// "No whole pass", "N/A" (disabled), "Not Available in Lite Edition", "Running".
const char* ModuleVerdictText(ModuleStatus status);

// The status of `slot` in the run `state` holds, first rule that applies: no test in this edition;
// disabled in `settings`; an exception; an error; Running while the run is `running`; Passed after
// a whole pass; otherwise NoWholePass.
ModuleStatus ModuleStatusIn(const ModuleSlot& slot, const ModuleSettings& settings, const RunState& state,
                            bool running);

}  // namespace stovix
