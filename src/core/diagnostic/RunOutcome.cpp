/*
 * Judges a run from its settings and state, and words the judgement for people and for the exit
 * status. Of() takes a copy of the facts, and the other methods read only that copy. Two questions
 * are kept apart: Verdict() says whether the run passed, and refusal says why no certificate may
 * be given, so a run outside smart mode can pass and still be refused one.
 */
#include "core/diagnostic/RunOutcome.h"

#include "core/diagnostic/FormatSpan.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"

#include <algorithm>

namespace stovix {
namespace {

constexpr double kSecondsPerDay = 86'400.0;

bool AnyFlagSet(const std::array<std::atomic<bool>, kModuleSlotCount>& flags)
{
    return std::any_of(flags.begin(), flags.end(), [](const std::atomic<bool>& flag) { return flag.load(); });
}

}  // namespace

RunOutcome RunOutcome::Of(const AppSettings& settings, const RunState& state)
{
    RunOutcome outcome;
    // Read once, so that the statuses and reachedEnd below rest on the same answer.
    outcome.running = state.Running;
    for (const ModuleSlot& slot : kModuleSlots) {
        const auto i = static_cast<std::size_t>(slot.slot);
        outcome.statuses[i] = ModuleStatusIn(slot, settings.Modules[i], state, outcome.running);
        outcome.passes[i] = state.PassesDone[i].load();
    }
    outcome.moduleFailed = AnyFlagSet(state.ModuleError) || AnyFlagSet(state.ModuleException);
    outcome.hardwareFailure = state.Hardware.FailureText();
    // Filled only when the findings stand in the way of a certificate, because the choice of
    // refusal below takes any text here as a reason to refuse.
    if (state.Hardware.KeepsFromCertificate())
        outcome.hardwareErrors = state.Hardware.SeenText();
    // A run that is still going never counts as having reached its end, even if the finish is
    // already marked.
    outcome.reachedEnd = state.ReachedFinish && !outcome.running;
    outcome.plannedSeconds = state.PlannedSeconds;
    outcome.ranSeconds = std::max(state.RanSeconds, 0.0);

    const bool withoutPass = std::find(outcome.statuses.begin(), outcome.statuses.end(), ModuleStatus::NoWholePass) !=
                             outcome.statuses.end();
    // The first reason that fits is kept, so the order is the ranking: a two-hour run with a
    // module error is refused for the error, not for its length.
    if (outcome.moduleFailed)
        outcome.refusal = CertificateRefusal::ModuleFailed;
    else if (!outcome.hardwareErrors.empty())
        outcome.refusal = CertificateRefusal::HardwareErrors;
    else if (!settings.SmartMode)
        outcome.refusal = CertificateRefusal::NotSmartMode;
    else if (outcome.ranSeconds < kCertifiedRunSeconds)
        outcome.refusal = CertificateRefusal::TooShort;
    else if (withoutPass)
        outcome.refusal = CertificateRefusal::NoWholePass;
    return outcome;
}

// Failures are tested before running, so a failed run is reported as failed while it is still
// going. A missing whole pass is tested only after the planned end, as a shorter run may not have
// had time for one.
RunVerdict RunOutcome::Verdict() const
{
    if (moduleFailed)
        return RunVerdict::ModuleFailed;
    if (HardwareFailed())
        return RunVerdict::HardwareFailed;
    if (running)
        return RunVerdict::Running;
    if (!reachedEnd)
        return RunVerdict::Stopped;
    if (std::find(statuses.begin(), statuses.end(), ModuleStatus::NoWholePass) != statuses.end())
        return RunVerdict::NoWholePass;
    return RunVerdict::Passed;
}

std::string RunOutcome::ModulesWithoutPass() const
{
    std::string names;
    // The separator goes before every name but the first, so two names A and B give "A, B".
    for (const ModuleSlot& slot : kModuleSlots)
        if (Status(slot) == ModuleStatus::NoWholePass)
            names += (names.empty() ? "" : ", ") + std::string(slot.name);
    return names;
}

// A certificate matters only for a run that passed, and only when one was asked for; a failed or
// stopped run keeps its own status either way.
int RunOutcome::ExitStatus(bool certificateWanted) const
{
    switch (Verdict()) {
    case RunVerdict::ModuleFailed:
    case RunVerdict::HardwareFailed: return kExitFailed;
    case RunVerdict::Running:
    case RunVerdict::Stopped:
    case RunVerdict::NoWholePass: return kExitStopped;
    case RunVerdict::Passed: break;
    }
    return certificateWanted && !MayCertify() ? kExitNoCertificate : kExitDone;
}

// Empty for a run that passed, so the text alone tells the caller whether there is something to
// say.
std::string RunOutcome::NotPassedText() const
{
    switch (Verdict()) {
    case RunVerdict::ModuleFailed: return "a module reported an error; the run failed";
    case RunVerdict::HardwareFailed:
        return "the kernel reported an uncorrected hardware error (" + hardwareFailure + "); the run failed";
    case RunVerdict::Running: return "the run is still going";
    case RunVerdict::Stopped: return "the run was stopped before its planned end; it is not a pass";
    case RunVerdict::NoWholePass:
        return "no whole pass of " + ModulesWithoutPass() + " in the testing time; the run is not a pass";
    case RunVerdict::Passed: break;
    }
    return {};
}

std::string RunOutcome::RefusalText() const
{
    switch (refusal) {
    case CertificateRefusal::None: return {};
    case CertificateRefusal::ModuleFailed:
        return "a module reported an error since the program started; a certificate needs a run without any";
    case CertificateRefusal::HardwareErrors:
        return "the kernel reported hardware errors or throttling during the run (" + hardwareErrors +
               "); a certificate needs a run without any";
    case CertificateRefusal::NotSmartMode: return "the run was not in smart mode; a certificate needs smart mode";
    case CertificateRefusal::TooShort:
        // OleDateTime counts in days, hence the division: 21,600 seconds are 0.25. The 6 hours are
        // written out here and must be changed together with kCertifiedRunSeconds.
        return "the run lasted " + FormatSpan(OleDateTime(ranSeconds / kSecondsPerDay)) +
               "; a certificate needs at least 6 hours";
    case CertificateRefusal::NoWholePass:
        return "no whole pass of " + ModulesWithoutPass() + "; a certificate needs one of every enabled module";
    }
    return {};
}

std::string HardwareFailureMessage(const std::string& failure)
{
    return "The kernel reported an uncorrected hardware error during the run: " + failure + ". The run has failed.";
}

}  // namespace stovix
