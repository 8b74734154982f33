/*
 * Stores and loads one certificate through a chain of three objects: the record serializes itself
 * into an archive, the archive works on a CFileEx, and that file passes each piece to a cipher
 * callback. Reading runs the same chain backwards. An ArchiveError thrown along the way is turned
 * into a status here and does not reach the caller.
 */
#include "core/certificate/CertificateFile.h"

#include "core/certificate/Archive.h"
#include "core/certificate/CipherContext.h"
#include "core/certificate/FileEx.h"

namespace stovix {
namespace {

// Both contexts of one certificate operation, and a file that uses them.
struct CertificateCiphers {
    CipherContext encrypt;
    CipherContext decrypt;

    explicit CertificateCiphers(const AesKey& key)
    {
        encrypt.Prepare(CipherDirection::Encrypt, key);
        decrypt.Prepare(CipherDirection::Decrypt, key);
    }

    // The file receives plain pointers to the two contexts, so this object must stay in place
    // while the file is used. Both callers declare it before the file, so it is destroyed after
    // it.
    void Attach(CFileEx& file)
    {
        file.SetWriteCallback(EncryptPiece, &encrypt);
        file.SetReadCallback(DecryptPiece, &decrypt);
    }
};

}  // namespace

CertFileStatus WriteCertificate(const std::filesystem::path& path, const CCertData& certificate, const AesKey& key)
{
    CertificateCiphers ciphers(key);
    CFileEx file(kCertUnitSize);
    ciphers.Attach(file);
    if (!file.Open(path, CFile::OpenMode::WriteCreate))
        return CertFileStatus::NotOpened;
    try {
        // A full buffer of 4095 bytes is 255 blocks and 15 bytes, which one padding byte fills to
        // 4096. A larger buffer would be split into a full and a short piece, and the reader's
        // 4096-byte units would no longer match.
        CArchive archive(file, CArchive::Mode::Store, kCertStoreBufferSize);
        certificate.Store(archive);
        // Closed inside the try, so an ArchiveError raised here also ends in Abort.
        archive.Close();
    } catch (const ArchiveError&) {
        file.Abort();
        return CertFileStatus::WriteFailed;
    }
    return file.Close() ? CertFileStatus::Ok : CertFileStatus::WriteFailed;
}

CertReadResult ReadCertificate(const std::filesystem::path& path, const AesKey& key)
{
    CertificateCiphers ciphers(key);
    CFileEx file(kCertUnitSize);
    ciphers.Attach(file);
    if (!file.Open(path, CFile::OpenMode::Read))
        return {CertFileStatus::NotOpened, {}};
    CCertData certificate;
    try {
        CArchive archive(file, CArchive::Mode::Load, kCertUnitSize);
        certificate.Load(archive);
        if (!archive.AtEnd())
            return {CertFileStatus::Damaged, {}};
    } catch (const ArchiveError& error) {
        // Only the FileError kind counts as a reading failure; other archive errors mean bad
        // contents.
        const bool unreadable = error.GetKind() == ArchiveError::Kind::FileError;
        return {unreadable ? CertFileStatus::ReadFailed : CertFileStatus::Damaged, {}};
    }
    file.Close();
    return {CertFileStatus::Ok, std::move(certificate)};
}

}  // namespace stovix
