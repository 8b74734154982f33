#pragma once

namespace stovix {

class RegistryStore;
class SettingsReporter;

// The start-up both front ends make before they use the settings: the processor is detected into
// TheProcessorInfo() (with its clock and the system texts; "Detecting processor(s)" and the cache
// step are logged), the defaults for it are applied to TheAppSettings(), "Reading registry" is
// logged and the settings held in `store` are read over the defaults. A failure to read goes to
// `reading`, and the fields not read keep their defaults.
//
// With `writingDefaults`, a store that has no settings file yet first gets the defaults written
// (a failure to write them goes to `writingDefaults`); the result says whether they were written.
// Without it nothing is written.
bool LoadSettingsForThisMachine(RegistryStore& store, SettingsReporter& reading,
                                SettingsReporter* writingDefaults = nullptr);

}  // namespace stovix
