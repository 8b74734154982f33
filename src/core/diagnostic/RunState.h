#pragma once

#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunSeries.h"
#include "core/hardware/HardwareFindings.h"
#include "core/thermal/ThrottleTracker.h"
#include "platform/OleDateTime.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace stovix {

// The shared state of a diagnostic run. The flags that cross threads (Stop, ModuleError,
// ModuleException) are atomic bytes that every poll reads from memory; no lock protects them and
// several threads may set Stop at once. The other fields are written by the user-interface thread
// only. ModuleError and ModuleException collect every error since the program started: nothing
// clears them.
struct RunState {
    std::atomic<bool> Stop{false};
    std::atomic<bool> Running{false};
    std::array<std::atomic<bool>, kModuleSlotCount> ModuleError{};
    std::array<std::atomic<bool>, kModuleSlotCount> ModuleException{};
    // Passes each module finished whole in the current or last run; a pass cut short by Stop is
    // not counted. Cleared when the modules start.
    std::array<std::atomic<int>, kModuleSlotCount> PassesDone{};

    // The run's identity (RunId.h), given when it starts; empty before the first run.
    std::string RunId;
    // Wall-clock times, for a person to read: when the run started and when it will end.
    OleDateTime StartTime;
    OleDateTime FinishTime;
    // The run's length, on a monotonic clock (seconds): a clock step, a time-zone rule or a
    // daylight-saving change moves neither. RanSeconds counts from StartSeconds to the last tick,
    // and to the stop routine once the run has ended; Elapsed holds the same as a span (days).
    double StartSeconds = 0.0;
    double PlannedSeconds = 0.0;
    double RanSeconds = 0.0;
    OleDateTime Elapsed;
    // The run ended because it reached its planned length, not because of a module error or a stop
    // request. Cleared when a run starts.
    bool ReachedFinish = false;
    double ReferenceClock = 0.0;  // MHz, measured at run start
    double Performance = 0.0;     // percent, smoothed
    ThrottleTracker Throttle;     // effective clock and temperature of the run, when sampled
    RunSeries Series;             // the figures of every tick and what happened between them
    HardwareFindings Hardware;    // what the kernel reported about the hardware during the run
    std::int32_t SavedPriorityClass = 0;
    std::int32_t SavedThreadPriority = 0;
    std::string WaitText;

    // Request every module thread to finish.
    void RequestStop() { Stop.store(true); }
    bool StopRequested() const { return Stop.load(std::memory_order_relaxed); }
};

// The process's run state, zero at start.
RunState& TheRunState();

}  // namespace stovix
