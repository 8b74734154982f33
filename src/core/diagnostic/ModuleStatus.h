#pragma once

#include "core/diagnostic/ModuleSlot.h"

namespace stovix {

struct ModuleSettings;
struct RunState;

// Where a module slot stands in a run, for a reader that must not guess from the verdict text: a
// module that finished no whole pass did not run, whatever its verdict says.
enum class ModuleStatus { Running, Passed, Failed, Exception, NotRun, Disabled, NotAvailable };

// Every status, in the order above.
inline constexpr ModuleStatus kModuleStatuses[] = {
    ModuleStatus::Running, ModuleStatus::Passed,   ModuleStatus::Failed,       ModuleStatus::Exception,
    ModuleStatus::NotRun,  ModuleStatus::Disabled, ModuleStatus::NotAvailable,
};

// The stable name of a status: "running", "passed", "failed", "exception", "not_run", "disabled",
// "not_available".
const char* ModuleStatusName(ModuleStatus status);

// The status of `slot` in the run `state` holds, first rule that applies: no test in this edition;
// disabled in `settings`; an exception; an error; Running while the run is `running`; Passed after
// a whole pass; otherwise NotRun.
ModuleStatus ModuleStatusIn(const ModuleSlot& slot, const ModuleSettings& settings, const RunState& state,
                            bool running);

}  // namespace stovix
