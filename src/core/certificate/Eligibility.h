#pragma once

#include <cstdint>

namespace stovix {

class OleDateTime;
struct RunState;

// How long a diagnostic run must have lasted for a certificate: six hours.
inline constexpr std::int64_t kCertifiedRunSeconds = 6 * 60 * 60;

// The span held in `elapsed` in whole seconds (days count), rounded to the nearest second, so a
// span made of two time stamps six hours apart counts as six hours even when the subtraction
// leaves it a hair short. -1 when the value is not valid.
std::int64_t ElapsedSeconds(const OleDateTime& elapsed);

// A certificate may be issued only after a run of at least six hours (a valid Elapsed), with
// smart mode on, and when no module has failed since the program started (every ModuleError and
// ModuleException clear).
bool MayIssueCertificate(const RunState& run, bool smartMode);

}  // namespace stovix
