/*
 * Builds a certificate from the system's facts and the certifier's entry, writes it and logs the
 * outcome. The facts are filled in first and the entry laid over them, since FillFromSystem would
 * overwrite an owner name set earlier. IssueCertificate does not call LogWritingCertificate, so a
 * caller that wants that log line must call it separately.
 */
#include "core/certificate/CertificateIssue.h"

#include "core/log/EventLog.h"
#include "core/log/TraceError.h"
#include "core/strings/StringIds.h"

namespace stovix {

std::string CommentsForFile(const std::string& comments)
{
    std::string text;
    text.reserve(comments.size() + comments.size() / 16);
    for (std::size_t i = 0; i < comments.size(); ++i) {
        // Both "a\nb" and "a\r\nb" become "a\r\nb", so text that already has CR LF is not doubled.
        // A lone '\r' is copied as it is.
        if (comments[i] == '\r' && i + 1 < comments.size() && comments[i + 1] == '\n')
            continue;  // the '\n' that follows brings its own '\r'
        if (comments[i] == '\n')
            text += '\r';
        text += comments[i];
    }
    return text;
}

void LogWritingCertificate(EventLog& log)
{
    log.Comment(ids::kWritingCertificate);
}

CertFileStatus IssueCertificate(const std::filesystem::path& path, const CertifierEntry& entry,
                                const CertSystemFacts& facts, std::time_t now, const AesKey& key,
                                const std::string& runId, EventLog& log)
{
    CCertData certificate;
    certificate.FillFromSystem(facts, now);
    // An entry holding an empty string still replaces the system's name; only an absent one keeps
    // it.
    if (entry.ownerName)
        certificate.ownerName = *entry.ownerName;
    certificate.certifierName = entry.certifierName;
    certificate.certifierEmail = entry.certifierEmail;
    certificate.comments = CommentsForFile(entry.comments);

    const CertFileStatus status = WriteCertificate(path, certificate, key);
    if (status == CertFileStatus::Ok) {
        log.Comment(ids::kCertificateWritten);
        log.Text("Certificate " + path.string() + " is for run " + runId);
    } else
        log.AddEvent(std::make_unique<TraceError>(ids::kCertificateWriteFailed, ids::kCertificateWriteFailed));
    return status;
}

}  // namespace stovix
