#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/ModuleStatus.h"

#include <array>
#include <string>

namespace stovix {

struct AppSettings;
struct RunState;

// The exit statuses of the command line, in one place; a run's outcome picks the one it ends with.
inline constexpr int kExitDone = 0;           // the work was done; a run reached its end and passed
inline constexpr int kExitFailed = 1;         // a module or hardware error, or a file or the output failed
inline constexpr int kExitUsage = 2;          // bad usage
inline constexpr int kExitStopped = 3;        // not a pass, no error: stopped early, or a module without a whole pass
inline constexpr int kExitNoCertificate = 4;  // a run passed, but the certificate asked for was refused

// How a run came out, first rule that applies: a module reported an error or an exception (in
// this run or an earlier one: the flags stay set); the kernel reported an uncorrected hardware
// error during the run; still going; stopped before its planned end; an enabled module finished
// no whole pass; passed.
enum class RunVerdict { ModuleFailed, HardwareFailed, Running, Stopped, NoWholePass, Passed };

// Why a certificate may not be issued after the run, first rule that applies; None when it may.
enum class CertificateRefusal {
    None,
    ModuleFailed,    // a ModuleError or ModuleException is set (they stay set until the program ends)
    HardwareErrors,  // the kernel reported hardware errors, throttling or error lines during the run
    NotSmartMode,    // the SmartMode setting is off
    TooShort,        // the run lasted less than six hours on the monotonic clock
    NoWholePass,     // an enabled module finished no whole pass
};

// How long a run must have lasted for a certificate: six hours.
inline constexpr double kCertifiedRunSeconds = 6 * 60 * 60;

// How a diagnostic run ended, decided once from the settings and the run state. Every output reads
// it: the results dialog and its print, the text and JSON of the command line, the metrics file,
// the exit status, the certificate, the Certification tab and the fleet summary.
struct RunOutcome {
    std::array<ModuleStatus, kModuleSlotCount> statuses{};
    std::array<int, kModuleSlotCount> passes{};  // whole passes finished
    bool running = false;
    bool moduleFailed = false;  // any slot's ModuleError or ModuleException
    // What the kernel reported about the hardware during the run (RunState::Hardware): the
    // uncorrected errors that fail it ("memory controller (EDAC) 1 uncorrected"), and everything
    // that keeps it from a certificate, uncorrected or not; each empty when there was none.
    std::string hardwareFailure;
    std::string hardwareErrors;
    bool reachedEnd = false;  // ran its planned length without an error or a stop request
    double plannedSeconds = 0.0;
    double ranSeconds = 0.0;  // on the monotonic clock
    CertificateRefusal refusal = CertificateRefusal::None;

    static RunOutcome Of(const AppSettings& settings, const RunState& state);

    RunVerdict Verdict() const;
    bool Passed() const { return Verdict() == RunVerdict::Passed; }
    bool MayCertify() const { return refusal == CertificateRefusal::None; }
    // A certificate is written only for a run that passed and may be certified.
    bool Certifiable() const { return Passed() && MayCertify(); }

    ModuleStatus Status(const ModuleSlot& slot) const { return statuses[static_cast<std::size_t>(slot.slot)]; }
    const char* VerdictText(const ModuleSlot& slot) const { return ModuleVerdictText(Status(slot)); }
    // The names of the enabled modules that finished no whole pass, "Memory, MMX".
    std::string ModulesWithoutPass() const;

    bool HardwareFailed() const { return !hardwareFailure.empty(); }
    // The exit status of the command line: kExitFailed after a module or hardware error; kExitStopped for a
    // run that did not pass otherwise; kExitNoCertificate for a pass when a certificate was
    // `certificateWanted` and is refused; else kExitDone.
    int ExitStatus(bool certificateWanted) const;
    // Why the run is not a pass, in one line ("the run was stopped before its planned end");
    // empty for a pass.
    std::string NotPassedText() const;
    // The refusal in one line, e.g. "the run lasted 00:01:02; a certificate needs at least 6
    // hours". Empty when a certificate may be issued.
    std::string RefusalText() const;
};

// The message of a run stopped by an uncorrected hardware error, naming what the kernel reported.
std::string HardwareFailureMessage(const std::string& failure);

}  // namespace stovix
