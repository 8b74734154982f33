#pragma once

#include "core/certificate/Aes.h"
#include "core/certificate/CertData.h"
#include "core/certificate/CertificateFile.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace stovix {

class EventLog;

// What the person who issues a certificate adds to the record the system fills.
struct CertifierEntry {
    std::string certifierName;
    std::string certifierEmail;
    std::string comments;                  // line ends as typed; the file keeps CR LF
    std::optional<std::string> ownerName;  // replaces the system's owner name when given
};

// The comments with CR LF line ends, as the edit control they are shown in keeps them.
std::string CommentsForFile(const std::string& comments);

// The first step of writing a certificate: logs "Writting certificate..." (6009).
void LogWritingCertificate(EventLog& log);

// Writes a certificate of this computer as the issue dialog does once the file is chosen: the
// record filled from `facts` at `now`, the certifier's entry, encrypted with `key` into `path`
// through a temporary file; then logs "Certificate was written sucessfully" (6010) and which file
// certifies which run ("Certificate PATH is for run RUNID", the id of the run it was issued
// after; the record has no room for it), or an error with string 6011 when the file could not be
// written (nothing is left behind then).
CertFileStatus IssueCertificate(const std::filesystem::path& path, const CertifierEntry& entry,
                                const CertSystemFacts& facts, std::time_t now, const AesKey& key,
                                const std::string& runId, EventLog& log);

}  // namespace stovix
