#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/certificate/Aes.h"

namespace stovix::test {

using Bytes = std::vector<std::uint8_t>;

// AES-256-CBC from the all-zero vector as OpenSSL computes it. With `padding`, PKCS #7 padding
// is added on encryption and checked and removed on decryption (nothing when it is malformed).
Bytes OpenSslEncrypt(const AesKey& key, const Bytes& plain, bool padding = true);
std::optional<Bytes> OpenSslDecrypt(const AesKey& key, const Bytes& cipher, bool padding = true);

// Deterministic filler bytes.
Bytes PseudoRandomBytes(std::size_t count, std::uint32_t seed);

}  // namespace stovix::test
