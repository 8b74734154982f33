#pragma once

#include "core/certificate/Aes.h"
#include "core/certificate/CertData.h"
#include "core/certificate/CertificateFile.h"
#include "core/certificate/MachineIdentity.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace stovix {

// What opening a certificate file found.
enum class CertificateVerdict {
    Valid,         // issued for this computer, within its month
    Expired,       // issued for this computer, but more than a month ago
    OtherMachine,  // a readable certificate of another computer (or of this one before it changed)
    Unreadable,    // not opened, not read, or not a whole certificate
};

struct CertificateCheck {
    CertificateVerdict verdict = CertificateVerdict::Unreadable;
    CertFileStatus fileStatus = CertFileStatus::NotOpened;
    CCertData certificate;  // every field empty unless Valid or Expired

    bool Shown() const { return verdict == CertificateVerdict::Valid || verdict == CertificateVerdict::Expired; }
};

// Reads the certificate at `path` and checks it against the running computer at time `now`
// (seconds since 1970 UTC). Only a certificate of this computer keeps its fields.
CertificateCheck CheckCertificate(const std::filesystem::path& path, const AesKey& key, const MachineIdentity& running,
                                  std::int64_t now);

// The message for a certificate file that could not be opened, read or decrypted.
std::string CertificateReadFailureText(CertFileStatus status, const std::string& fileName);

// The message for a certificate that could not be written (string 6011, with what happened when
// the file was opened but not completed).
std::string CertificateWriteFailureText(CertFileStatus status, const std::string& fileName);

}  // namespace stovix
