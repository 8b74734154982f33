#pragma once

#include "core/certificate/Aes.h"
#include "core/certificate/CertData.h"

#include <cstddef>
#include <filesystem>

namespace stovix {

// A certificate file is the serialized CCertData in pieces of at most 4095 bytes, each encrypted
// alone (AES-256, CBC from the zero vector, PKCS #7 padding), so that every piece but the last
// is exactly 4096 bytes; no header. These are the sizes of the writing archive, of the reader's
// units and of the files' buffers.
inline constexpr std::size_t kCertStoreBufferSize = 4095;
inline constexpr std::size_t kCertUnitSize = 4096;

enum class CertFileStatus {
    Ok,
    NotOpened,    // the file could not be opened for reading, or created for writing
    WriteFailed,  // writing failed after the file was opened; nothing was left behind
    ReadFailed,   // the file was opened but could not be read
    Damaged,      // the contents cannot be decrypted, or are not a whole certificate
};

// Writes the certificate, replacing any file of that name once the new one is complete.
CertFileStatus WriteCertificate(const std::filesystem::path& path, const CCertData& certificate, const AesKey& key);

struct CertReadResult {
    CertFileStatus status = CertFileStatus::NotOpened;
    CCertData certificate;  // all fields empty unless the status is Ok
};

// Reads a certificate. Anything but a complete record that ends exactly where the file ends
// is refused; no field of a refused file is returned.
CertReadResult ReadCertificate(const std::filesystem::path& path, const AesKey& key);

}  // namespace stovix
