/*
 * Fetches the certificate key through a CRegistry, from a given store or through a callback that
 * makes a new user store at each call, so later edits are noticed.
 */
#include "core/settings/CertificateKeySetting.h"

#include "core/certificate/CertificateKey.h"
#include "core/settings/AppSettings.h"
#include "core/settings/Registry.h"
#include "platform/RegDocument.h"
#include "platform/RegistryStore.h"

namespace stovix {

std::optional<std::string> ReadCertificateKeySetting(RegistryStore& store)
{
    CRegistry registry(store);
    if (!registry.Open(AppSettings::kSubKey, false))
        return std::nullopt;
    // ReadString would also accept an expandable string, so the type is tested first; an absent
    // value has type kRegNone and fails too.
    if (registry.GetValueType(kCertificateKeyValueName) != kRegSz)
        return std::nullopt;
    return registry.ReadString(kCertificateKeyValueName, {});
}

void UseCertificateKeySetting()
{
    SetCertificateKeySource([] {
        RegistryStore store(RegistryStore::UserFolder());
        return ReadCertificateKeySetting(store);
    });
}

}  // namespace stovix
