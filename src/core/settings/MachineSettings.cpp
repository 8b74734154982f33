/*
 * Runs the start-up steps in the order they depend on: the processor is detected before the
 * defaults that follow it, and defaults are saved before the load that reads them back.
 */
#include "core/settings/MachineSettings.h"

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "platform/RegistryStore.h"

#include <filesystem>

namespace stovix {

bool LoadSettingsForThisMachine(RegistryStore& store, SettingsReporter& reading, SettingsReporter* writingDefaults)
{
    BuildProcessorInfo(MachineInfoSources());
    AppSettings& settings = TheAppSettings();
    settings.ApplyDefaultSettings(TheProcessorInfo());
    bool defaultsWritten = false;
    if (writingDefaults) {
        // A failed check for the file does not count as a missing file, so no defaults are written
        // then.
        std::error_code error;
        defaultsWritten = !std::filesystem::exists(store.FilePath(), error) && !error &&
                          settings.SaveSettings(store, writingDefaults);
    }
    LogComment(ids::kReadingRegistry);
    settings.LoadSettings(store, &reading);
    return defaultsWritten;
}

}  // namespace stovix
