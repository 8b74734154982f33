#pragma once

#include <optional>
#include <string>

namespace stovix {

class RegistryStore;

// The "CertificateKey" string value of the program's settings key, or nothing when it is absent or
// not a string. Read only: the settings never write it back.
std::optional<std::string> ReadCertificateKeySetting(RegistryStore& store);

// Makes certificate operations read the key from the user's store each time they need it.
void UseCertificateKeySetting();

}  // namespace stovix
