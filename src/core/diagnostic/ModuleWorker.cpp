#include "core/diagnostic/ModuleWorker.h"

#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/log/TraceComment.h"
#include "platform/FaultGuard.h"

#include <memory>

namespace stovix {
namespace {

void LogString(EventLog& log, int stringId)
{
    log.AddEvent(std::make_unique<TraceComment>(stringId, stringId, TraceComment::FromString{}));
}

}  // namespace

std::uint32_t RunModule(int slot, const ModuleContext& context, ModuleWork& work)
{
    const ModuleSlot& row = kModuleSlots[slot];
    RunState& state = context.state;
    LogString(context.log, row.startString);

    ModuleEnding ending = kNormalEnding;
    auto passes = [&] {
        while (!state.StopRequested()) {
            context.progress.StepIt(slot);
            const PassEnd end = work.Pass();
            if (end == PassEnd::WrongResult) {
                state.ModuleError[slot] = true;
                state.RequestStop();
                ending = row.afterError;
                return;
            }
            if (end == PassEnd::Finish)
                return;
        }
    };

    if (row.catchesFaults) {
        bool caught = false;
        try {
            caught = RunGuarded(passes).faulted;
        } catch (...) {
            caught = true;
        }
        if (caught) {
            state.ModuleError[slot] = true;
            state.ModuleException[slot] = true;
            state.RequestStop();
            ending = row.afterException;
        }
    } else {
        passes();
    }

    if (ending.resetBar)
        context.progress.SetPos(slot, 0);
    work.Release();
    if (ending.logEnd)
        LogString(context.log, row.endString);
    return ending.exitCode;
}

}  // namespace stovix
