#pragma once

#include "core/certificate/Aes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace stovix {

enum class CipherDirection { Encrypt, Decrypt };

// Negative results of the piece callbacks.
inline constexpr int kCipherBadContext = -1;  // not prepared, or prepared for the other direction
inline constexpr int kCipherBadLength = -2;   // a unit that is not whole blocks, or too long
inline constexpr int kCipherBadPadding = -3;  // the padding of the last block is malformed

// What one direction of a certificate operation needs: AES-256 in CBC mode, the all-zero
// initial vector for every piece, the expanded key. Valid only once Prepare has finished.
class CipherContext {
public:
    void Prepare(CipherDirection direction, const AesKey& key);

    bool IsValid() const { return m_cipher.has_value(); }
    CipherDirection Direction() const { return m_direction; }
    const Aes& Cipher() const { return *m_cipher; }
    const AesBlock& InitialVector() const { return m_initialVector; }

private:
    CipherDirection m_direction = CipherDirection::Encrypt;
    AesBlock m_initialVector{};
    std::optional<Aes> m_cipher;
};

// The write callback of a CFileEx: encrypts `length` bytes from `data` as one piece (CBC from the
// zero vector, PKCS #7 padding of 1 to 16 bytes) into `work`, which holds length + 16 bytes.
// Returns the cipher length (length rounded down to whole blocks, plus one block) or
// kCipherBadContext when `context` (a CipherContext) is not a valid encryption context.
int EncryptPiece(const std::uint8_t* data, std::size_t length, std::uint8_t* work, void* context);

// The read callback of a CFileEx: decrypts one unit of `rawLength` cipher bytes into
// `destination` (which holds rawLength bytes), checks and removes the padding and returns the
// plain length; zero raw bytes give zero plain bytes. Refuses with a negative result a context
// that is not a valid decryption context, a unit that is not whole blocks, and malformed padding.
int DecryptPiece(const std::uint8_t* raw, std::size_t rawLength, std::uint8_t* destination, void* context);

}  // namespace stovix
