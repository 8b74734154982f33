#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace stovix::affinity {

// The number of processors the system is configured with (numbered 0 .. count-1, some of them
// possibly offline).
std::uint32_t ProcessorCount();

// The processors the program may run on, as a mask of the first 32 processor numbers (the calling
// thread's affinity, which every thread it creates inherits). False when it cannot be read.
bool ProcessAffinityMask(std::uint32_t& mask);

// Runs `work` on a new thread that is pinned to `processor` before it starts, and waits for it.
// False when the thread could not be created or pinned; `work` has then not run. `work` must not
// throw.
bool RunPinned(unsigned processor, const std::function<void()>& work);

// The processor the calling thread runs on now, or -1.
int CurrentProcessor();

// The processors the calling thread may run on, in ascending order (all of them, not only the
// first 32). False when they cannot be read.
bool CurrentThreadProcessors(std::vector<unsigned>& processors);

// Lets the calling thread run only on `processors`. False, and nothing changes, when the list is
// empty or the system refuses it (a processor that is offline or outside the program's share).
bool SetCurrentThreadProcessors(const std::vector<unsigned>& processors);

}  // namespace stovix::affinity
