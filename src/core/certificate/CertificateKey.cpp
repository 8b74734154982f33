/*
 * Supplies the key for certificate operations, from the setting when its text has the right form
 * and from the built-in text otherwise. CurrentCertificateKey asks the installed source and lets
 * CertificateKey choose. The source is one object for the whole process, replaced without a lock.
 */
#include "core/certificate/CertificateKey.h"

#include <algorithm>
#include <string_view>

namespace stovix {
namespace {

constexpr std::size_t kKeyCharacters = 31;
constexpr std::string_view kBuiltInKey = "Nv-Stovix/Cert:3.3#Lite&AES-256";
static_assert(kBuiltInKey.size() == kKeyCharacters);

bool IsKeyText(std::string_view text)
{
    return text.size() == kKeyCharacters &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

AesKey KeyFromText(std::string_view text)
{
    AesKey key{};
    std::copy(text.begin(), text.end(), key.begin());  // key[31] stays 0
    return key;
}

CertificateKeySource& Source()
{
    // Built on first use, so it does not depend on the order in which other files' statics are
    // initialized.
    static CertificateKeySource source;
    return source;
}

}  // namespace

AesKey CertificateKey(const std::optional<std::string>& setting)
{
    if (setting && IsKeyText(*setting))
        return KeyFromText(*setting);
    return KeyFromText(kBuiltInKey);
}

void SetCertificateKeySource(CertificateKeySource source)
{
    Source() = std::move(source);
}

AesKey CurrentCertificateKey()
{
    const CertificateKeySource& source = Source();
    // Calling an empty std::function would throw, hence the test.
    return CertificateKey(source ? source() : std::nullopt);
}

}  // namespace stovix
