#pragma once

#include <cstdint>

namespace stovix {

struct ModuleContext;

// How one pass of a module ended.
enum class PassEnd {
    Next,         // the pass is over (or was cut short by Stop); the loop tests Stop again
    Finish,       // the module saw Stop and ends now, normally
    WrongResult,  // the pass's check found a difference
};

// The work of one module: its passes and what it holds between them. Anything that must survive a
// processor fault in the middle of a pass (buffers, arrays) is a member, not a local of Pass(), so
// Release() can free it whatever happened.
class ModuleWork {
public:
    virtual ~ModuleWork() = default;
    // One pass, after its progress step. Reads Stop at least once and at its own finer points.
    // A pass cut short by Stop gives no verdict.
    virtual PassEnd Pass() = 0;
    // Frees the module's memory; called once at every end.
    virtual void Release() {}
};

// The worker contract, kept the same way by every module; the slot's row (kModuleSlots) carries
// the differences:
//   1. log the slot's start string;
//   2. while Stop is clear: step the slot's bar, run a pass;
//   3. a wrong result sets the slot's ModuleError, then Stop, and ends as the row's afterError;
//   4. in a slot that catches faults, a C++ exception raised in steps 2 and 3 or a processor
//      fault raised inside a pass sets ModuleError, ModuleException and Stop and ends as the
//      row's afterException;
//   5. a normal end puts the bar to 0, releases the memory and logs the end string.
// Returns the exit code of the ending. Never waits for the user-interface thread.
std::uint32_t RunModule(int slot, const ModuleContext& context, ModuleWork& work);

}  // namespace stovix
