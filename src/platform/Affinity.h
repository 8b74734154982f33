#pragma once

#include <cstddef>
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

// Runs work(i) for every i at once, each on a thread that runs on processors[i] alone from before
// work(i) starts, and waits for all of them. The calling thread takes the work of the processor it
// runs on, pinned there meanwhile and given its own processors back afterwards; every other work
// gets a new thread. ran[i] is false when work(i) could not be pinned (or no thread could be
// created), and it has then not run. `work` must not throw.
std::vector<bool> RunPinnedEach(const std::vector<unsigned>& processors, const std::function<void(std::size_t)>& work);

// The processor the calling thread runs on now, or -1.
int CurrentProcessor();

// The processors the calling thread may run on, in ascending order (all of them, not only the
// first 32). False when they cannot be read.
bool CurrentThreadProcessors(std::vector<unsigned>& processors);

// Lets the calling thread run only on `processors`. False, and nothing changes, when the list is
// empty or the system refuses it (a processor that is offline or outside the program's share).
bool SetCurrentThreadProcessors(const std::vector<unsigned>& processors);

}  // namespace stovix::affinity
