#pragma once

namespace stovix {

// The progress bars of the module slots, as the module threads see them. The diagnostic page
// implements it; calls come from the module threads and must only queue the change and return,
// never wait for the user-interface thread. A bar's range is 0..200 with a step of 10: twenty
// steps fill it and the next one starts it again from the bottom.
class ModuleProgress {
public:
    virtual ~ModuleProgress() = default;
    // One step of the slot's bar (the start of a pass).
    virtual void StepIt(int slot) = 0;
    // Puts the slot's bar at `pos` (0 when a module ends).
    virtual void SetPos(int slot, int pos) = 0;
};

}  // namespace stovix
