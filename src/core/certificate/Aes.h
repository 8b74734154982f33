#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace stovix {

// A 256-bit key.
using AesKey = std::array<std::uint8_t, 32>;
// One 16-byte block.
using AesBlock = std::array<std::uint8_t, 16>;

// The AES block cipher (Rijndael with 128-bit blocks) for a 256-bit key: 14 rounds, the round
// keys expanded once at construction. Chaining and padding are the caller's business.
class Aes {
public:
    static constexpr int kRounds = 14;
    static constexpr std::size_t kBlockSize = 16;

    explicit Aes(const AesKey& key);
    ~Aes();
    Aes(const Aes&) = default;
    Aes& operator=(const Aes&) = default;

    // `in` and `out` may be the same block.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    // Round keys 0..14, each one block, in encryption order.
    std::array<std::uint8_t, (kRounds + 1) * kBlockSize> m_roundKeys{};
};

}  // namespace stovix
