/*
 * Turns the reading of a certificate file into a verdict, and failure states into messages. The
 * tests run in a fixed order, file status, then machine, then age, and the first that fails
 * decides. The record is handed over only after the machine test, so the earlier returns leave the
 * result's fields empty.
 */
#include "core/certificate/CertificateCheck.h"

#include "core/certificate/CertificateExpiry.h"
#include "core/strings/StringTable.h"

namespace stovix {

CertificateCheck CheckCertificate(const std::filesystem::path& path, const AesKey& key, const MachineIdentity& running,
                                  std::int64_t now)
{
    CertReadResult read = ReadCertificate(path, key);
    CertificateCheck check;
    check.fileStatus = read.status;
    if (read.status != CertFileStatus::Ok) {
        check.verdict = CertificateVerdict::Unreadable;
        return check;
    }
    // Tested before the age, so an old certificate of another computer gives OtherMachine and not
    // Expired.
    if (!SameMachine(read.certificate, running)) {
        check.verdict = CertificateVerdict::OtherMachine;
        return check;
    }
    // The issue time goes in as stored; CertificateExpired unwraps it itself.
    check.verdict =
        CertificateExpired(read.certificate.issueTime, now) ? CertificateVerdict::Expired : CertificateVerdict::Valid;
    check.certificate = std::move(read.certificate);
    return check;
}

std::string CertificateReadFailureText(CertFileStatus status, const std::string& fileName)
{
    switch (status) {
    case CertFileStatus::Ok: return {};
    case CertFileStatus::NotOpened: return "The certificate file could not be opened:\n" + fileName;
    case CertFileStatus::ReadFailed: return "The certificate file could not be read:\n" + fileName;
    // Shares the text after the switch with Damaged; ReadCertificate itself does not return
    // WriteFailed.
    case CertFileStatus::WriteFailed:
    case CertFileStatus::Damaged: break;
    }
    return "This file is not a Stovix certificate, or it is damaged:\n" + fileName + "\nNone of its data can be shown.";
}

std::string CertificateWriteFailureText(CertFileStatus status, const std::string& fileName)
{
    std::string text = LoadString(ids::kCertificateWriteFailed);
    // Other failures, such as NotOpened, keep the table's text alone, without the file name.
    if (status == CertFileStatus::WriteFailed) {
        text += "\n\nThe certificate could not be written completely to\n" + fileName +
                "\nNo certificate was saved; check that the disk has room and try again.";
    }
    return text;
}

}  // namespace stovix
