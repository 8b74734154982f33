/*
 * Encrypts and decrypts single pieces in CBC mode for the file callbacks. A context is prepared
 * for one direction and then passed to the matching function, which only reads it. Each call
 * starts its chain from the initial vector, so pieces do not depend on one another and one context
 * serves many.
 */
#include "core/certificate/CipherContext.h"

#include <climits>
#include <cstring>

namespace stovix {

void CipherContext::Prepare(CipherDirection direction, const AesKey& key)
{
    // Emptied first, so that the context counts as invalid until the new key is in place and never
    // pairs an old key with a new direction.
    m_cipher.reset();
    m_direction = direction;
    m_initialVector.fill(0);
    m_cipher.emplace(key);  // valid from here on
}

int EncryptPiece(const std::uint8_t* data, std::size_t length, std::uint8_t* work, void* context)
{
    const auto* ctx = static_cast<const CipherContext*>(context);
    if (ctx == nullptr || !ctx->IsValid() || ctx->Direction() != CipherDirection::Encrypt)
        return kCipherBadContext;
    constexpr std::size_t kBlock = Aes::kBlockSize;
    // Padding adds up to 16 bytes, and the total must still fit the int result.
    if (length > static_cast<std::size_t>(INT_MAX) - kBlock)
        return kCipherBadLength;

    // For 20 bytes, whole is 16, pad 12 and total 32. For 32 bytes, whole is 32, pad 16 and total
    // 48: a full block of padding is added, so the reader always finds a padding length at the
    // end.
    const std::size_t whole = length / kBlock * kBlock;
    const auto pad = static_cast<std::uint8_t>(kBlock - length % kBlock);  // 1..16
    const std::size_t total = whole + kBlock;

    AesBlock chain = ctx->InitialVector();
    for (std::size_t offset = 0; offset < total; offset += kBlock) {
        AesBlock block;
        if (offset < whole) {
            std::memcpy(block.data(), data + offset, kBlock);
        } else {
            const std::size_t tail = length - whole;
            if (tail > 0)
                std::memcpy(block.data(), data + offset, tail);
            std::memset(block.data() + tail, pad, kBlock - tail);
        }
        for (std::size_t i = 0; i < kBlock; ++i)
            block[i] ^= chain[i];
        ctx->Cipher().EncryptBlock(block.data(), work + offset);
        // The cipher block just made is mixed into the next plain block.
        std::memcpy(chain.data(), work + offset, kBlock);
    }
    return static_cast<int>(total);
}

int DecryptPiece(const std::uint8_t* raw, std::size_t rawLength, std::uint8_t* destination, void* context)
{
    const auto* ctx = static_cast<const CipherContext*>(context);
    if (ctx == nullptr || !ctx->IsValid() || ctx->Direction() != CipherDirection::Decrypt)
        return kCipherBadContext;
    constexpr std::size_t kBlock = Aes::kBlockSize;
    if (rawLength == 0)
        return 0;
    if (rawLength % kBlock != 0 || rawLength > static_cast<std::size_t>(INT_MAX))
        return kCipherBadLength;

    AesBlock chain = ctx->InitialVector();
    for (std::size_t offset = 0; offset < rawLength; offset += kBlock) {
        AesBlock block;
        ctx->Cipher().DecryptBlock(raw + offset, block.data());
        for (std::size_t i = 0; i < kBlock; ++i)
            destination[offset + i] = static_cast<std::uint8_t>(block[i] ^ chain[i]);
        // The chain takes the cipher block after the plain one is stored, so `raw` and
        // `destination` must not overlap.
        std::memcpy(chain.data(), raw + offset, kBlock);
    }

    // The padding is known only after decryption, so on refusal the destination has already been
    // written and must be ignored. The range test also keeps rawLength - pad from wrapping, since
    // rawLength is at least 16 here.
    const std::uint8_t pad = destination[rawLength - 1];
    if (pad < 1 || pad > kBlock)
        return kCipherBadPadding;
    for (std::size_t i = rawLength - pad; i < rawLength; ++i)
        if (destination[i] != pad)
            return kCipherBadPadding;
    // 32 raw bytes ending in twelve bytes of value 12 give 20; a single block of sixteen 16s gives
    // 0.
    return static_cast<int>(rawLength - pad);
}

}  // namespace stovix
