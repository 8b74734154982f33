/*
 * Encrypts and decrypts with OpenSSL's AES-256-CBC, as a reference for the program's own cipher,
 * and makes repeatable test bytes. Each call uses its own context and starts from a zero IV, so a
 * piece can be handled without those before it.
 */
#include "OpenSslOracle.h"

#include <memory>
#include <openssl/evp.h>
#include <random>
#include <stdexcept>

namespace stovix::test {
namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Context NewContext()
{
    // The deleter frees the context on every way out, including the exceptions thrown by the
    // callers.
    Context ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw std::runtime_error("EVP_CIPHER_CTX_new");
    return ctx;
}

}  // namespace

Bytes OpenSslEncrypt(const AesKey& key, const Bytes& plain, bool padding)
{
    const unsigned char iv[16] = {};
    Context ctx = NewContext();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv) != 1)
        throw std::runtime_error("EVP_EncryptInit_ex");
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
    // Padding adds at most 16 bytes, so the output fits; the resize below cuts it to the length
    // really produced.
    Bytes out(plain.size() + 32);
    int n = 0, tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &n, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        throw std::runtime_error("EVP_Encrypt");
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// With padding on, it is checked and removed; with it off, it stays in the result. Input that is
// not whole blocks or has wrong padding gives nullopt, which differs from a valid but empty
// result, while a failed setup throws.
std::optional<Bytes> OpenSslDecrypt(const AesKey& key, const Bytes& cipher, bool padding)
{
    const unsigned char iv[16] = {};
    Context ctx = NewContext();
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv) != 1)
        throw std::runtime_error("EVP_DecryptInit_ex");
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
    Bytes out(cipher.size() + 32);
    int n = 0, tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &n, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// The C++ standard fixes the sequence of mt19937, so a seed gives the same bytes on each platform.
// The low eight bits of each number are used.
Bytes PseudoRandomBytes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(generator());
    return bytes;
}

}  // namespace stovix::test
