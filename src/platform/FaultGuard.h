#pragma once

#include <csignal>
#include <functional>

namespace stovix {

// What a guarded call ended with.
struct FaultResult {
    bool faulted = false;  // a processor fault (SIGILL, SIGSEGV, SIGBUS, SIGFPE) ended the call
    int signal = 0;        // the signal, when faulted
    int code = 0;          // its si_code (for example FPE_FLTDIV, ILL_ILLOPN)
    explicit operator bool() const { return !faulted; }
};

// Runs `work` on the calling thread and turns a processor fault raised inside it into a result
// instead of ending the process. MXCSR, the x87 control word and the signal mask are restored
// after a fault. A fault outside any guard still ends the process as usual. Guards may nest.
//
// Only for code whose effects can be abandoned at any instruction: no locks held, no allocations
// half-done. C++ exceptions pass through unchanged.
FaultResult RunGuarded(const std::function<void()>& work);

}  // namespace stovix
