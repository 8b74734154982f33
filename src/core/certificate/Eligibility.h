#pragma once

#include <cstdint>
#include <string>

namespace stovix {

class OleDateTime;
struct RunState;

// How long a diagnostic run must have lasted for a certificate: six hours.
inline constexpr std::int64_t kCertifiedRunSeconds = 6 * 60 * 60;

// The span held in `elapsed` in whole seconds (days count), rounded to the nearest second, so a
// span made of two time stamps six hours apart counts as six hours even when the subtraction
// leaves it a hair short. -1 when the value is not valid.
std::int64_t ElapsedSeconds(const OleDateTime& elapsed);

// Why a certificate may not be issued; None when it may.
enum class CertificateRefusal {
    None,
    ModuleFailed,  // a ModuleError or ModuleException is set (they stay set until the program ends)
    NotSmartMode,  // the SmartMode setting is off
    TooShort,      // Elapsed is not a valid span of at least six hours
};

// A certificate may be issued only after a run of at least six hours (a valid Elapsed), with
// smart mode on, and when no module has failed since the program started (every ModuleError and
// ModuleException clear). The first rule broken is returned, a failed module first.
CertificateRefusal WhyNoCertificate(const RunState& run, bool smartMode);
bool MayIssueCertificate(const RunState& run, bool smartMode);

// The refusal in one line for a terminal or a log, e.g. "the run lasted 00:01:02; a certificate
// needs at least 6 hours". Empty for None.
std::string CertificateRefusalText(CertificateRefusal refusal, const RunState& run);

}  // namespace stovix
