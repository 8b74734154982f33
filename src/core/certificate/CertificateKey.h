#pragma once

#include "core/certificate/Aes.h"

#include <functional>
#include <optional>
#include <string>

namespace stovix {

// The string value in the program's settings key that holds the certificate key: 31 printable
// ASCII characters (the 32nd key byte is a zero added here). Every installation that must read
// the same certificates holds the same value. Read only, never written back, never logged or shown.
inline constexpr const char* kCertificateKeyValueName = "CertificateKey";

// The key from the setting's value. Absent, or anything but 31 printable ASCII characters: the
// built-in key, which has the value every installation ships with.
AesKey CertificateKey(const std::optional<std::string>& setting);

// Where the setting is read from: returns the string value, or nothing when it is absent.
using CertificateKeySource = std::function<std::optional<std::string>()>;

// Installs the process's source (start-up, before any certificate operation). Without one, or
// with an empty one, the built-in key is used.
void SetCertificateKeySource(CertificateKeySource source);

// The key a certificate operation prepares its contexts with: the source is read at each call.
AesKey CurrentCertificateKey();

}  // namespace stovix
