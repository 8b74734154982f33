#include "cli/StoredSettings.h"

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsReporter.h"
#include "core/strings/StringIds.h"

#include <cstdio>

namespace stovix::cli {
namespace {

class StderrSettingsReporter : public SettingsReporter {
public:
    explicit StderrSettingsReporter(const std::string& prefix) : m_prefix(prefix) {}

    void ShowError(const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s (the settings not read keep their default values)\n", m_prefix.c_str(),
                     text.c_str());
    }

private:
    const std::string& m_prefix;
};

}  // namespace

void LoadStoredSettings(const std::string& prefix)
{
    BuildProcessorInfo(MachineInfoSources());
    TheAppSettings().ApplyDefaultSettings(TheProcessorInfo());
    LogComment(ids::kReadingRegistry);
    StderrSettingsReporter reporter(prefix);
    TheAppSettings().LoadSettings(&reporter);
}

}  // namespace stovix::cli
