#pragma once

#include "core/certificate/CertificateIssue.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace stovix {
struct AppSettings;
struct RunOutcome;
struct RunState;
}  // namespace stovix

namespace stovix::cli {

class Args;
class ConsoleRunView;

// What a diagnostic run leaves for services and fleets beside its results: the certificate the
// Certification tab would issue after it (--certify and the certifier's texts), and the live
// metrics file (--metrics-file) rewritten at every tick.
class RunOutputs {
public:
    // The valued options this adds to diagnose.
    static std::set<std::string> Options();

    // Takes the options; a certifier's text without --certify is a usage error.
    RunOutputs(const Args& args, std::string prefix);

    // Before the run: the key and machine identity a certificate needs, and a first metrics file,
    // so that a file or folder that cannot be written is known before hours of testing. False
    // (with the reason on standard error) when one cannot be written.
    bool Prepare(const AppSettings& settings, const RunState& state);

    // At every tick while the run goes, and once after it.
    void WriteMetrics(const AppSettings& settings, const RunState& state);

    // After the run (its modules ended): the last metrics, and the certificate when it was asked
    // for and the outcome may be certified. Returns the exit status the outcome gives, or
    // kExitFailed when a file could not be written.
    int Finish(const RunOutcome& outcome, const AppSettings& settings, const RunState& state, ConsoleRunView& view);

private:
    std::string m_prefix;
    std::optional<std::filesystem::path> m_certificate;
    CertifierEntry m_entry;
    std::optional<std::filesystem::path> m_metrics;
    bool m_metricsFailed = false;  // reported once; the run goes on
};

}  // namespace stovix::cli
