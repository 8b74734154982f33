/*
 * Checks that the certificate key is read from the settings' registry key only when it is a
 * string, and that saving the settings leaves it alone. WriteStore puts raw values under that key,
 * and ReadCertificateKeySetting reads them back through a store on the same folder.
 */
#include "core/certificate/CertificateKey.h"
#include "core/settings/AppSettings.h"
#include "core/settings/CertificateKeySetting.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// The values must be complete lines with their own line ends, as they go into the file unchanged.
void WriteStore(const std::filesystem::path& folder, const std::string& values)
{
    std::ofstream(folder / "registry.reg")
        << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
        << values;
}

TEST(CertificateKeySetting, ReadsTheStringValueOnly)
{
    struct Case {
        const char* values;
        std::optional<std::string> expected;
    } cases[] = {
        {"\"CertificateKey\"=\"0123456789abcdefghijklmnopqrstu\"\r\n", "0123456789abcdefghijklmnopqrstu"},
        {"\"CertificateKey\"=hex:01,02,03,04\r\n", std::nullopt},
        {"\"Email\"=\"a@b\"\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        WriteStore(dir.Path(), c.values);
        RegistryStore store(dir.Path());
        EXPECT_EQ(ReadCertificateKeySetting(store), c.expected) << c.values;
    }
}

TEST(CertificateKeySetting, SavingTheSettingsNeverWritesTheKey)
{
    test::TempDir dir;
    WriteStore(dir.Path(), "\"CertificateKey\"=\"0123456789abcdefghijklmnopqrstu\"\r\n");
    {
        // Destroyed at the end of the block, before a new store reads the folder again.
        RegistryStore store(dir.Path());
        AppSettings settings;
        settings.SaveSettings(store, nullptr);
    }
    RegistryStore store(dir.Path());
    EXPECT_EQ(ReadCertificateKeySetting(store), "0123456789abcdefghijklmnopqrstu");
    // The first and the last find agree only if the name is there once; the check above has shown
    // that it is there.
    EXPECT_EQ(test::ReadFile(dir / "registry.reg").find("CertificateKey"),
              test::ReadFile(dir / "registry.reg").rfind("CertificateKey"));
}

}  // namespace
}  // namespace stovix
