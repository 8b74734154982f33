/*
 * Handles the certificate and the metrics file that a diagnostic run can leave behind. The
 * constructor reads the options, Prepare tests the targets before the run, WriteMetrics refreshes
 * the metrics during it, and Finish writes the last metrics and issues the certificate. An unset
 * path means that the output was not asked for. A failed metrics write after Prepare does not stop
 * the run, but it is remembered and decides the exit status.
 */
#include "cli/RunOutputs.h"

#include "cli/Args.h"
#include "cli/ConsoleRunView.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/MachineIdentity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunMetrics.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/settings/CertificateKeySetting.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"
#include "platform/File.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace stovix::cli {
// The constructor reads these same names, so an option added here needs its reading there.
std::set<std::string> RunOutputs::Options()
{
    return {"certify", "owner", "certifier-name", "certifier-email", "comments", "metrics-file"};
}

RunOutputs::RunOutputs(const Args& args, std::string prefix) : m_prefix(std::move(prefix))
{
    // Read first, because the loop below tells from m_certificate whether the certifier's texts
    // have a use: --owner without --certify throws.
    if (const auto file = args.OutputFile("certify"))
        m_certificate = *file;
    for (const char* name : {"owner", "certifier-name", "certifier-email", "comments"})
        if (args.Has(name) && !m_certificate)
            throw UsageError{std::string("--") + name + " needs --certify FILE"};
    // Stays unset when the option is missing, so that no owner given can be told from an empty
    // one; the other texts get a default instead.
    m_entry.ownerName = args.Value("owner");
    m_entry.certifierName = args.Value("certifier-name").value_or("");
    m_entry.certifierEmail = args.Value("certifier-email").value_or("");
    // The issue dialog's comments start as a single blank.
    m_entry.comments = args.Value("comments").value_or(" ");
    if (const auto file = args.OutputFile("metrics-file"))
        m_metrics = *file;
}

// May stop at the first target that fails, in which case the metrics file has not been touched by
// a refused certificate.
bool RunOutputs::Prepare(const AppSettings& settings, const RunState& state)
{
    if (m_certificate) {
        UseCertificateKeySetting();
        TakeMachineIdentity();
        if (const int error = CheckWritable(*m_certificate)) {
            std::fprintf(stderr, "%s: %s: %s\n", m_prefix.c_str(), m_certificate->c_str(), std::strerror(error));
            return false;
        }
    }
    if (m_metrics) {
        // A real first write with the state before the run, which also serves as the test of the
        // path. A failure here returns false, while the same failure in WriteMetrics lets the run
        // continue.
        const int error =
            WriteMetricsFile(*m_metrics, CollectRunMetrics(settings, state, TheProcessorInfo().processorName));
        if (error != 0) {
            std::fprintf(stderr, "%s: %s: %s\n", m_prefix.c_str(), m_metrics->c_str(), std::strerror(error));
            return false;
        }
    }
    return true;
}

// Tries again at each call even after a failure, so the file can recover, but the message is
// printed for the first failure alone.
void RunOutputs::WriteMetrics(const AppSettings& settings, const RunState& state)
{
    if (!m_metrics)
        return;
    const int error =
        WriteMetricsFile(*m_metrics, CollectRunMetrics(settings, state, TheProcessorInfo().processorName));
    if (error != 0 && !m_metricsFailed)
        std::fprintf(stderr, "%s: %s: %s (the run goes on)\n", m_prefix.c_str(), m_metrics->c_str(),
                     std::strerror(error));
    // Never cleared: one missed write makes Finish return kExitFailed even if later writes
    // succeed.
    m_metricsFailed = m_metricsFailed || error != 0;
}

int RunOutputs::Finish(const RunOutcome& outcome, const AppSettings& settings, const RunState& state,
                       ConsoleRunView& view)
{
    // Comes before the status is worked out, so that a failure of this last write is counted.
    WriteMetrics(settings, state);
    // A metrics failure outranks the outcome's own status, but does not keep the certificate from
    // being issued below.
    const int status = m_metricsFailed ? kExitFailed : outcome.ExitStatus(m_certificate.has_value());
    if (!m_certificate)
        return status;
    if (!outcome.Certifiable()) {
        // An outcome that may certify in principle but is not certifiable did not pass; otherwise
        // the outcome gives its own reason for the refusal.
        const std::string why = outcome.MayCertify() ? "the run did not pass" : outcome.RefusalText();
        std::fprintf(stderr, "%s: no certificate: %s\n", m_prefix.c_str(), why.c_str());
        return status;
    }
    EventLog& log = EventLog::Instance();
    LogWritingCertificate(log);
    const CertSystemFacts facts =
        CurrentCertSystemFacts(settings.ProgramName, settings.VersionCode, TheProcessorInfo());
    // Relies on Prepare having set up the key and the machine identity before the run. The issue
    // time is the present moment, after the testing.
    const CertFileStatus written =
        IssueCertificate(*m_certificate, m_entry, facts, std::time(nullptr), CurrentCertificateKey(), state.RunId, log);
    if (written != CertFileStatus::Ok) {
        std::fprintf(stderr, "%s: %s: %s\n", m_prefix.c_str(), m_certificate->c_str(),
                     LoadString(ids::kCertificateWriteFailed).c_str());
        // Replaces even the status of a passed run, since the requested certificate could not be
        // written.
        return kExitFailed;
    }
    view.Say(m_prefix + ": certificate written to " + m_certificate->string());
    return status;
}

}  // namespace stovix::cli
