/*
 * Runs the core's settings start-up for a command and turns its messages into lines on standard
 * error. The core function gets two reporters, one for reading and one for writing, because a
 * failure has a different consequence in each case; its true result brings the note about the
 * defaults.
 */
#include "cli/SettingsMessages.h"

#include "core/settings/MachineSettings.h"
#include "core/settings/SettingsReporter.h"
#include "platform/RegistryStore.h"

#include <cstdio>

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
    // A reference, not a copy: the string must outlive the reporter, as the caller's `prefix` does
    // here.
    const std::string& m_prefix;
    const char* m_consequence;
};

}  // namespace

void LoadSettingsForThisMachine(const std::string& prefix)
{
    RegistryStore store(RegistryStore::UserFolder());
    StderrSettingsReporter writing(prefix, "the defaults are used without being stored");
    StderrSettingsReporter reading(prefix, "the settings not read keep their default values");
    // The qualifier picks the core function; this one has the same name in the inner namespace.
    if (stovix::LoadSettingsForThisMachine(store, reading, &writing))
        std::fprintf(stderr, "%s: note: no settings were stored yet; the defaults were written to %s\n", prefix.c_str(),
                     store.FilePath().c_str());
}

}  // namespace stovix::cli
