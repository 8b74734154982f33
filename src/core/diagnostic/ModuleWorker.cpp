#include "core/diagnostic/ModuleWorker.h"

#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "platform/FaultGuard.h"

#include <memory>

namespace stovix {
namespace {

enum class Outcome { Stopped, WrongResult, Caught };

// Passes while Stop is clear. With `guarded`, each pass runs under the fault guard and a processor
// fault inside it is a caught exception.
Outcome RunPasses(int slot, const ModuleContext& context, ModuleWork& work, bool guarded)
{
    while (!context.state.StopRequested()) {
        context.progress.StepIt(slot);
        PassEnd end = PassEnd::Next;
        if (!guarded)
            end = work.Pass();
        else if (RunGuarded([&] { end = work.Pass(); }).faulted)
            return Outcome::Caught;
        if (end == PassEnd::WrongResult)
            return Outcome::WrongResult;
        if (end == PassEnd::Finish)
            break;
        // A pass that returns after Stop may have been cut short: only one that ended before it
        // counts as done.
        if (!context.state.StopRequested())
            context.state.PassesDone[static_cast<std::size_t>(slot)].fetch_add(1);
    }
    return Outcome::Stopped;
}

}  // namespace

std::uint32_t RunModule(int slot, const ModuleContext& context, ModuleWork& work)
{
    const ModuleSlot& row = kModuleSlots[slot];
    RunState& state = context.state;
    context.log.Comment(row.startString);

    Outcome outcome = Outcome::Stopped;
    if (row.catchesFaults) {
        try {
            outcome = RunPasses(slot, context, work, true);
        } catch (...) {
            outcome = Outcome::Caught;
        }
    } else {
        outcome = RunPasses(slot, context, work, false);
    }

    ModuleEnding ending = kNormalEnding;
    if (outcome == Outcome::WrongResult) {
        state.ModuleError[slot] = true;
        state.RequestStop();
        ending = row.afterError;
    } else if (outcome == Outcome::Caught) {
        state.ModuleError[slot] = true;
        state.ModuleException[slot] = true;
        state.RequestStop();
        ending = row.afterException;
    }

    if (ending.resetBar)
        context.progress.SetPos(slot, 0);
    work.Release();
    if (ending.logEnd)
        context.log.Comment(row.endString);
    return ending.exitCode;
}

}  // namespace stovix
