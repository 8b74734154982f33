#pragma once

#include "core/cpu/DetectionHost.h"
#include "core/cpu/ExecutionProbes.h"
#include "core/cpu/ProcessorInfo.h"

#include <functional>
#include <string>

namespace stovix {

// The operating-system name and the total memory text, as the system-information class gives them.
using SystemTextsSource = std::function<void(std::string& operatingSystem, std::string& totalMemory)>;

// What processor identification takes from the timing and system-information services.
struct ProcessorInfoSources {
    // The running clock of the calling processor in MHz (0 without a performance counter). The
    // probe runs it on each pinned thread. Empty: no estimate, the clock stays 0.
    std::function<float()> estimateClock;
    // Empty: both texts stay empty.
    SystemTextsSource systemTexts;
};

// Logs "Detecting processor(s)", runs a detection through `host`, fills `info` from the queries
// on the first available processor, logs "Reading cache(s) informations", fills the cache texts
// and figures from the detailed record (CacheDetails.h) when cache information is available, then
// the system texts. The processor code keeps reading the naming record (GetCacheInfo). A field
// whose query fails keeps the value it had.
void FillProcessorInfo(ProcessorInfo& info, const DetectionHost& host, const ExecutionProbes& probes,
                       const SystemTextsSource& systemTexts);

// This machine's: EstimateClockSpeed, and the texts of SysInfo.
ProcessorInfoSources MachineInfoSources();

// The start-up step: fills the process's record from this machine.
void BuildProcessorInfo(const ProcessorInfoSources& sources);

}  // namespace stovix
