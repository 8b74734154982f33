/*
 * Judges whether other work is likely to spoil a benchmark. SampleMachineLoad takes the readings,
 * sleeping between two looks at the processor counters, and BusyNote turns them into a one-line
 * warning, or an empty text when neither reading is above its limit.
 */
#include "core/benchmark/MachineLoad.h"

#include "platform/SystemLoad.h"

#include <cstdio>
#include <thread>

namespace stovix {

std::string BusyNote(const MachineLoad& load, std::size_t processors)
{
    std::string reasons;
    char text[96];
    // With 4 processors the limit is 3.5. The test for 0 keeps the unsigned subtraction from
    // wrapping to a huge limit.
    const double busyLoad = static_cast<double>(processors > 0 ? processors - 1 : 0) + kBusyLoadMargin;
    if (load.loadAverage && *load.loadAverage > busyLoad) {
        std::snprintf(text, sizeof text, "load average %.2f on %zu processor%s", *load.loadAverage, processors,
                      processors == 1 ? "" : "s");
        reasons = text;
    }
    if (load.stolenShare && *load.stolenShare > kBusyStolenShare) {
        std::snprintf(text, sizeof text, "%.0f%% of processor time stolen by the host", *load.stolenShare * 100.0);
        reasons += (reasons.empty() ? "" : ", ") + std::string(text);
    }
    if (reasons.empty())
        return {};
    return "The machine is busy (" + reasons + "): figures may be low and vary";
}

MachineLoad SampleMachineLoad(std::chrono::milliseconds sample)
{
    MachineLoad load;
    load.loadAverage = sysload::ReadLoadAverage();
    const std::optional<sysload::ProcessorTimes> before = sysload::ReadProcessorTimes();
    if (!before)
        return load;
    std::this_thread::sleep_for(sample);
    const std::optional<sysload::ProcessorTimes> after = sysload::ReadProcessorTimes();
    // Only differences between the two readings count. A total that did not advance would divide
    // by zero, and a stolen count that fell would give a false share, so both leave it empty.
    if (after && after->total > before->total && after->stolen >= before->stolen)
        load.stolenShare =
            static_cast<double>(after->stolen - before->stolen) / static_cast<double>(after->total - before->total);
    return load;
}

}  // namespace stovix
