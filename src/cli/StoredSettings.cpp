/*
 * Fills the process-wide processor record and settings in layers: detected processor, defaults for
 * it, then the user's stored values on top. The order matters, since the defaults are computed
 * from the processor record and reading leaves a default wherever it gets no value. Between the
 * two, a missing settings file is created from the defaults.
 */
#include "cli/StoredSettings.h"

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsReporter.h"
#include "core/strings/StringIds.h"
#include "platform/RegistryStore.h"

#include <cstdio>
#include <filesystem>

namespace stovix::cli {
namespace {

class StderrSettingsReporter : public SettingsReporter {
public:
    StderrSettingsReporter(const std::string& prefix, const char* consequence)
        : m_prefix(prefix), m_consequence(consequence)
    {
    }

    void ShowError(const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s (%s)\n", m_prefix.c_str(), text.c_str(), m_consequence);
    }

private:
    // Refers to the caller's string, which must live as long as the reporter.
    const std::string& m_prefix;
    const char* m_consequence;
};

}  // namespace

void LoadStoredSettings(const std::string& prefix)
{
    BuildProcessorInfo(MachineInfoSources());
    // Needs the record BuildProcessorInfo has just filled.
    TheAppSettings().ApplyDefaultSettings(TheProcessorInfo());
    RegistryStore store(RegistryStore::UserFolder());
    std::error_code error;
    StderrSettingsReporter writing(prefix, "the defaults are used without being stored");
    // When the look-up itself fails, exists() also returns false; the check of `error` keeps such
    // a file from being taken for missing and overwritten. SaveSettings is reached only for a file
    // known to be absent, and the note is printed only if it succeeds.
    if (!std::filesystem::exists(store.FilePath(), error) && !error &&
        TheAppSettings().SaveSettings(store, &writing)) {
        std::fprintf(stderr, "%s: note: no settings were stored yet; the defaults were written to %s\n",
                     prefix.c_str(), store.FilePath().c_str());
    }
    LogComment(ids::kReadingRegistry);
    // A second reporter, because a failed read has another consequence than a failed write.
    StderrSettingsReporter reading(prefix, "the settings not read keep their default values");
    TheAppSettings().LoadSettings(store, &reading);
}

}  // namespace stovix::cli
