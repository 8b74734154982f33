/*
 * Checks how a settings value becomes the 32-byte AES key: a value of 31 printable ASCII
 * characters is used with a zero byte after it, and the built-in key replaces one that is absent
 * or malformed.
 */
#include "core/certificate/CertificateKey.h"

#include <gtest/gtest.h>
#include <string>

namespace stovix {
namespace {

// Bytes beyond the text stay zero. The text must not be longer than the key, since the copy does
// not check.
AesKey KeyOf(const std::string& text)
{
    AesKey key{};
    std::copy(text.begin(), text.end(), key.begin());
    return key;
}

// The value that installations ship with; certificates are only readable where it is the same.
const std::string kShippedValue = "Nv-Stovix/Cert:3.3#Lite&AES-256";

TEST(CertificateKey, TheSettingsValueWithAZeroByte)
{
    const std::string value = "0123456789abcdefghijklmnopqrst~";
    const AesKey key = CertificateKey(value);
    EXPECT_EQ(key, KeyOf(value));
    EXPECT_EQ(key[31], 0);
}

TEST(CertificateKey, AbsentOrMalformedGivesTheBuiltInKey)
{
    ASSERT_EQ(kShippedValue.size(), 31u);
    EXPECT_EQ(CertificateKey(std::nullopt), KeyOf(kShippedValue));
    EXPECT_EQ(CertificateKey(kShippedValue), CertificateKey(std::nullopt));
    // Wrong lengths on both sides of 31, then two values of the right length whose last byte is a
    // control character or lies outside ASCII.
    for (const std::string& bad : {std::string(), std::string(30, 'a'), std::string(32, 'a'),
                                   std::string(30, 'a') + "\n", std::string(30, 'a') + "\xE9"})
        EXPECT_EQ(CertificateKey(bad), KeyOf(kShippedValue)) << bad.size();
}

// Two calls give two reads, and the changed value takes effect at the second, so the key is not
// cached between operations.
TEST(CertificateKey, TheSourceIsReadAtEveryOperation)
{
    int reads = 0;
    std::optional<std::string> value;
    SetCertificateKeySource([&] {
        ++reads;
        return value;
    });
    EXPECT_EQ(CurrentCertificateKey(), KeyOf(kShippedValue));
    value = std::string(31, 'k');
    EXPECT_EQ(CurrentCertificateKey(), KeyOf(std::string(31, 'k')));
    EXPECT_EQ(reads, 2);
    // The source captures local variables by reference and must be removed before they go out of
    // scope.
    SetCertificateKeySource({});
    EXPECT_EQ(CurrentCertificateKey(), KeyOf(kShippedValue));
}

}  // namespace
}  // namespace stovix
