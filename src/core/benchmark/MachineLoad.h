#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace stovix {

// How busy the machine is as a benchmark starts.
struct MachineLoad {
    std::optional<double> loadAverage;  // the one-minute load average
    std::optional<double> stolenShare;  // share of processor time a hypervisor gave to other guests
};

// A busy machine spoils the figures: another program that shares the benchmark's processor takes
// its time out of the timed loops. The benchmark holds one processor, so the others can take up to
// one runnable program each; a load average above that, by half a program, means the benchmark's
// processor is likely shared.
inline constexpr double kBusyLoadMargin = 0.5;
// Stolen time comes out of the timed loops directly; above 3% the figures no longer repeat within
// 3%.
inline constexpr double kBusyStolenShare = 0.03;

// Why the figures may be spoiled, e.g. "The machine is busy (load average 3.20 on 2 processors):
// figures may be low and vary"; empty when nothing says so. `processors` is how many processors
// the program may use. A reading that is missing counts as not busy.
std::string BusyNote(const MachineLoad& load, std::size_t processors);

// How long the stolen time is sampled: long enough for the kernel's tick count to resolve 1%.
inline constexpr std::chrono::milliseconds kStolenSample{500};

// The machine's load now: the load average, and the stolen share over `sample` (the calling thread
// sleeps meanwhile). A reading the system does not offer stays empty.
MachineLoad SampleMachineLoad(std::chrono::milliseconds sample = kStolenSample);

}  // namespace stovix
