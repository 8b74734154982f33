/*
 * Checks AES-256 at two levels: single blocks against published vectors, and the piece callbacks,
 * which add padding, against OpenSSL as the reference. The fixture keeps one context per
 * direction, both prepared from the same key before a test starts. Its helpers size the buffers,
 * call EncryptPiece or DecryptPiece and trim the result to the returned length, where a negative
 * value is an error code. The remaining tests cover malformed padding, wrong contexts and lengths
 * that are not whole blocks.
 */
#include "OpenSslOracle.h"
#include "core/certificate/Aes.h"
#include "core/certificate/CipherContext.h"

#include <gtest/gtest.h>
#include <string>

namespace stovix {
namespace {

using test::Bytes;

// Takes two digits per byte, so "8ea2" gives 0x8e and 0xa2. An odd last digit is dropped, and a
// pair that does not start with a hex digit makes std::stoi throw.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The text must not hold more bytes than AesKey, since std::copy does not check the destination. A
// shorter text would leave zeros at the end of the key.
AesKey KeyFromHex(const std::string& hex)
{
    const Bytes bytes = FromHex(hex);
    AesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// Tests call this again with the same seed to hand OpenSSL the key that the contexts already hold,
// so equal seeds have to give equal keys.
AesKey SampleKey(std::uint32_t seed)
{
    const Bytes bytes = test::PseudoRandomBytes(32, seed);
    AesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// One vector, in hex: a 32-byte key and one 16-byte block before and after encryption. The name
// becomes part of the test's name, so googletest accepts only letters, digits and underscores in
// it.
struct KnownAnswer {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

class AesKnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(AesKnownAnswerTest, EncryptsAndDecryptsTheBlock)
{
    const Aes aes(KeyFromHex(GetParam().key));
    const Bytes plain = FromHex(GetParam().plain);
    const Bytes cipher = FromHex(GetParam().cipher);
    Bytes out(16);
    aes.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(out, cipher);
    // Decryption starts from the published cipher text and not from `out`, so an error made alike
    // in both directions cannot cancel itself out.
    aes.DecryptBlock(cipher.data(), out.data());
    EXPECT_EQ(out, plain);
}

constexpr const char* kNistKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

// FIPS-197 appendix C.3, and the AES-256 ECB examples of NIST SP 800-38A (F.1.5).
INSTANTIATE_TEST_SUITE_P(
    Vectors, AesKnownAnswerTest,
    testing::Values(
        KnownAnswer{"Fips197C3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                    "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        KnownAnswer{"Sp80038aBlock1", kNistKey, "6bc1bee22e409f96e93d7e117393172a", "f3eed1bdb5d2a03c064b5a7e3db181f8"},
        KnownAnswer{"Sp80038aBlock2", kNistKey, "ae2d8a571e03ac9c9eb76fac45af8e51", "591ccb10d410ed26dc5ba74a31362870"},
        KnownAnswer{"Sp80038aBlock3", kNistKey, "30c81c46a35ce411e5fbc1191a0a52ef", "b6ed21b99ca6f4f9f153e7b1beafed1d"},
        KnownAnswer{"Sp80038aBlock4", kNistKey, "f69f2445df4f9b17ad2b417be66c3710",
                    "23304b7a39f9f3ff067d8d8f9e24ecc7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Aes, EncryptsInPlace)
{
    const Aes aes(KeyFromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    Bytes block = FromHex("00112233445566778899aabbccddeeff");
    // Input and output are the same buffer here, so the cipher must not overwrite input bytes that
    // it still needs.
    aes.EncryptBlock(block.data(), block.data());
    EXPECT_EQ(block, FromHex("8ea2b7ca516745bfeafc49904b496089"));
    aes.DecryptBlock(block.data(), block.data());
    EXPECT_EQ(block, FromHex("00112233445566778899aabbccddeeff"));
}

// The piece callbacks, with contexts prepared as a certificate operation prepares them.
class CipherPieceTest : public testing::Test {
protected:
    // Prepares both directions together, since Decrypt undoes Encrypt only under the same key. The
    // parameter hides the member `key`, which keeps its old value: a test that changes keys must
    // give OpenSSL its own key, not the member.
    void SetUpKey(const AesKey& key)
    {
        encrypt.Prepare(CipherDirection::Encrypt, key);
        decrypt.Prepare(CipherDirection::Decrypt, key);
    }
    void SetUp() override { SetUpKey(key); }

    Bytes Encrypt(const Bytes& plain)
    {
        // Padding adds 1 to 16 bytes, so 16 spare bytes are enough for any length: 15 plain bytes
        // become 16, and 16 become 32.
        Bytes work(plain.size() + 16);
        const int n = EncryptPiece(plain.data(), plain.size(), work.data(), &encrypt);
        EXPECT_GE(n, 0);
        // The expectation above does not stop the helper, so the maximum keeps a negative error
        // code from turning into an enormous size.
        work.resize(static_cast<std::size_t>(std::max(n, 0)));
        return work;
    }

    // Returns the callback's own result, so that tests can check the exact error code. After a
    // failure `plain` keeps the full length of the cipher text and its contents mean nothing.
    int Decrypt(const Bytes& cipher, Bytes& plain)
    {
        plain.assign(cipher.size(), 0);
        const int n = DecryptPiece(cipher.data(), cipher.size(), plain.data(), &decrypt);
        if (n >= 0)
            plain.resize(static_cast<std::size_t>(n));
        return n;
    }

    AesKey key = SampleKey(7);
    CipherContext encrypt;
    CipherContext decrypt;
};

TEST_F(CipherPieceTest, AgreesWithOpenSslBothWays)
{
    for (const std::uint32_t keySeed : {1u, 2u, 3u}) {
        SetUpKey(SampleKey(keySeed));
        // The lengths lie around block boundaries: 15, 16 and 17 bytes encrypt to 16, 32 and 32.
        // An empty text becomes one block of padding alone.
        for (const std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 255, 1000, 4080, 4095}) {
            SCOPED_TRACE("key " + std::to_string(keySeed) + ", length " + std::to_string(length));
            const Bytes plain = test::PseudoRandomBytes(length, static_cast<std::uint32_t>(length));
            const Bytes ours = Encrypt(plain);
            const Bytes theirs = test::OpenSslEncrypt(SampleKey(keySeed), plain);
            EXPECT_EQ(ours, theirs);

            Bytes decrypted;
            ASSERT_GE(Decrypt(theirs, decrypted), 0);
            EXPECT_EQ(decrypted, plain);
            // The oracle returns an optional, and an empty one never equals `plain`, so a refusal
            // by OpenSSL fails here too.
            EXPECT_EQ(test::OpenSslDecrypt(SampleKey(keySeed), ours), plain);
        }
    }
}

TEST_F(CipherPieceTest, PaddingCheckAcceptsExactlyWhatOpenSslAccepts)
{
    int accepted = 0;
    for (std::uint32_t seed = 0; seed < 4000; ++seed) {
        // Cipher text whose last plain block ends in chosen bytes, so that valid and invalid
        // paddings both occur often: encrypt a plain text without padding.
        Bytes plain = test::PseudoRandomBytes(32, seed);
        // Valid pad lengths are 1 to 16, so 0 and 17 are wrong by themselves. For 17 the loop
        // stops after 16 bytes and fills the whole last block with the value 17.
        const std::uint8_t pad = static_cast<std::uint8_t>(seed % 18);  // 0..17
        for (std::size_t i = 0; i < pad && i < 16; ++i)
            plain[31 - i] = pad;
        if (pad == 0)
            plain[31] = 0;  // a pad length of zero
        // Changes the first padding byte and leaves the length byte at the end alone. With pad 3,
        // plain[29] turns from 3 into 2 while plain[30] and plain[31] stay 3.
        if (seed % 3 == 0 && pad > 1)
            plain[32 - pad] ^= 1;  // one wrong byte inside the padding
        const Bytes cipher = test::OpenSslEncrypt(key, plain, false);

        Bytes ours;
        const int n = Decrypt(cipher, ours);
        const std::optional<Bytes> theirs = test::OpenSslDecrypt(key, cipher);
        ASSERT_EQ(n >= 0, theirs.has_value()) << "seed " << seed;
        if (theirs) {
            EXPECT_EQ(ours, *theirs);
            ++accepted;
        } else {
            EXPECT_EQ(n, kCipherBadPadding);
        }
    }
    // Guards against a test that sees only one outcome. Pads 1 to 16 that are not multiples of 3
    // stay valid, 11 out of every 18 seeds, which makes 2444 of the 4000.
    EXPECT_GT(accepted, 1000);
    EXPECT_LT(accepted, 3000);
}

TEST_F(CipherPieceTest, A4080ByteBufferBecomes4096BytesEndingInAWholePaddingBlock)
{
    const Bytes plain = test::PseudoRandomBytes(4080, 11);
    const Bytes cipher = Encrypt(plain);
    ASSERT_EQ(cipher.size(), 4096u);
    // Decrypting without removing the padding makes the last block visible: 4080 is 255 whole
    // blocks, so 16 bytes of value 16 follow.
    const std::optional<Bytes> raw = test::OpenSslDecrypt(key, cipher, false);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), raw->begin()));
    EXPECT_EQ(Bytes(raw->begin() + 4080, raw->end()), Bytes(16, 16));

    EXPECT_EQ(Encrypt(test::PseudoRandomBytes(4095, 12)).size(), 4096u);
    EXPECT_EQ(Encrypt(test::PseudoRandomBytes(4079, 12)).size(), 4080u);
}

TEST_F(CipherPieceTest, EveryPieceStartsFromTheZeroVector)
{
    const Bytes plain = test::PseudoRandomBytes(40, 5);
    // The context is used twice in a row. If chaining state from the first piece stayed in it, the
    // second result would differ.
    EXPECT_EQ(Encrypt(plain), Encrypt(plain));
}

TEST_F(CipherPieceTest, RefusesContextsNotPreparedForTheDirection)
{
    const Bytes plain(20, 'x');
    Bytes out(64);
    CipherContext unprepared;
    // Three refusals with the same code: a context never prepared, one prepared for the other
    // direction, and none at all.
    EXPECT_EQ(EncryptPiece(plain.data(), plain.size(), out.data(), &unprepared), kCipherBadContext);
    EXPECT_EQ(EncryptPiece(plain.data(), plain.size(), out.data(), &decrypt), kCipherBadContext);
    EXPECT_EQ(EncryptPiece(plain.data(), plain.size(), out.data(), nullptr), kCipherBadContext);

    const Bytes cipher = Encrypt(plain);
    EXPECT_EQ(DecryptPiece(cipher.data(), cipher.size(), out.data(), &unprepared), kCipherBadContext);
    EXPECT_EQ(DecryptPiece(cipher.data(), cipher.size(), out.data(), &encrypt), kCipherBadContext);
}

TEST_F(CipherPieceTest, RefusesUnitsThatAreNotWholeBlocks)
{
    const Bytes cipher = Encrypt(Bytes(40, 'x'));
    Bytes plain;
    // 40 bytes encrypt to 48. Cutting 1, 15 or 17 leaves 47, 33 or 31, none of them a multiple of
    // 16.
    for (const std::size_t cut : {1, 15, 17}) {
        Bytes shorter(cipher.begin(), cipher.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(Decrypt(shorter, plain), kCipherBadLength) << cut;
    }
    // Empty cipher text is accepted as empty plain text, although encrypting an empty text gives a
    // whole block.
    EXPECT_EQ(Decrypt(Bytes{}, plain), 0);
}

}  // namespace
}  // namespace stovix
