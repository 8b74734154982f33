#pragma once

namespace stovix {

struct AppSettings;
struct ProcessorInfo;
struct RunState;

// What the option pages work on: the settings record they edit in place, the processor whose
// features and count decide what may be chosen, and the run state whose Running flag locks
// them. The program hands in the process's own records; tests hand in their own.
struct OptionsContext {
    AppSettings& settings;
    const ProcessorInfo& cpu;
    const RunState& run;

    // TheAppSettings(), TheProcessorInfo() and TheRunState().
    static OptionsContext Process();
};

}  // namespace stovix
