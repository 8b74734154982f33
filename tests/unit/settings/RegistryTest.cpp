/*
 * Tests a registry object that reads and writes typed values through a RegistryStore in a
 * temporary folder. Reads start from text placed in the file beforehand, and writes are checked
 * against the text that ends up there. State lies in public fields: SubKey is the key the calls
 * work on, Status holds a result code, and LazyWrite decides whether a write waits or goes to the
 * file at once. Each registry is declared after its store, so it is destroyed first, while the
 * store it writes through still exists.
 */
#include "core/settings/Registry.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// The path without its root, which the registry keeps apart in RootKey. The header that WriteStore
// writes spells out both.
constexpr const char* kSubKey = "Software\\Nordvale\\Stovix Pro Lite";

class RegistryTest : public testing::Test {
protected:
    // A store whose key holds the given value lines.
    void WriteStore(const std::string& valueLines)
    {
        // A line end is added after the given lines, so the last of them may come without one.
        // Tests call this before they make their store.
        std::ofstream(dir / RegistryStore::kFileName, std::ios::binary)
            << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
            << valueLines << "\r\n";
    }
    std::string StoreText() const { return test::ReadFile(dir / RegistryStore::kFileName); }

    test::TempDir dir;
};

TEST_F(RegistryTest, OpenRemembersTheSubKeyOnlyWhenTheKeyCanBeOpened)
{
    RegistryStore store(dir.Path());
    CRegistry registry(store);
    // A failed open reports why in Status and leaves SubKey empty, so later calls are not aimed at
    // a key that was never opened.
    EXPECT_FALSE(registry.Open(kSubKey, false));
    EXPECT_EQ(registry.Status, RegResult::NotFound);
    EXPECT_EQ(registry.SubKey, "");

    // With true the missing key is created, so the same path now opens.
    EXPECT_TRUE(registry.Open(kSubKey, true));
    EXPECT_EQ(registry.Status, RegResult::Ok);
    EXPECT_EQ(registry.SubKey, kSubKey);

    // The empty path stands for the root itself, and a successful open replaces the remembered
    // key.
    EXPECT_TRUE(registry.Open("", false));
    EXPECT_EQ(registry.SubKey, "");
}

TEST_F(RegistryTest, ReadStringTakesOnlyStringsThatFitItsBuffer)
{
    // The limit lies between these two lengths. A string of 255 characters gives the default and
    // is not cut to fit.
    const std::string longest(254, 'x');
    const std::string tooLong(255, 'y');
    WriteStore(
        "\"Sz\"=\"text\"\r\n"
        "\"Empty\"=\"\"\r\n"
        "\"Expand\"=hex(2):25,50,25,00\r\n"
        "\"Binary\"=hex:41,42,00\r\n"
        "\"Dword\"=dword:00000041\r\n"
        "\"Longest\"=\"" +
        longest +
        "\"\r\n"
        "\"TooLong\"=\"" +
        tooLong +
        "\"\r\n"
        "\"Broken\"=\"no end\r\n");
    RegistryStore store(dir.Path());
    CRegistry registry(store);
    ASSERT_TRUE(registry.Open(kSubKey, false));
    // The bytes 25, 50, 25 are returned as "%P%", with no variable filled in. "Binary" holds what
    // would be the text "AB", but its type rules it out.
    const std::pair<const char*, std::string> cases[] = {
        {"Sz", "text"},         {"Empty", ""},         {"Expand", "%P%"},
        {"Binary", "default"},  {"Dword", "default"},  {"Longest", longest},
        {"TooLong", "default"}, {"Broken", "default"}, {"Missing", "default"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(registry.ReadString(name, "default"), expected) << name;
}

TEST_F(RegistryTest, ReadNumberTakesAnyValueOfExactlyFourBytes)
{
    WriteStore(
        "\"Version\"=hex:be,fe,ff,ff\r\n"
        "\"Dword\"=dword:00000019\r\n"
        "\"Five\"=hex:01,02,03,04,05\r\n"
        "\"Two\"=hex:01,02\r\n"
        "\"Text\"=\"abc\"\r\n"  // four bytes with its NUL: the type is not looked at
        "\"LongText\"=\"25000\"\r\n"
        "\"Broken\"=dword:xyz\r\n");
    RegistryStore store(dir.Path());
    CRegistry registry(store);
    ASSERT_TRUE(registry.Open(kSubKey, false));
    // The bytes are read lowest first: be, fe, ff, ff is 0xFFFFFEBE, which is -322 as a signed
    // number. "abc" is 61, 62, 63 and its NUL, hence 0x00636261, while "25000" takes six bytes and
    // gives the default.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Version", -322},    {"Dword", 25},    {"Five", 77},   {"Two", 77},
        {"Text", 0x00636261}, {"LongText", 77}, {"Broken", 77}, {"Missing", 77},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(registry.ReadNumber(name, 77), expected) << name;
    EXPECT_EQ(registry.GetValueType("Version"), kRegBinary);
    EXPECT_EQ(registry.GetValueType("Dword"), kRegDword);
    EXPECT_EQ(registry.GetValueType("Text"), kRegSz);
    EXPECT_EQ(registry.GetValueType("Missing"), kRegNone);
    EXPECT_EQ(registry.Status, RegResult::NotFound);
}

TEST_F(RegistryTest, ReadsOfAKeyThatCannotBeOpenedGiveTheDefaults)
{
    RegistryStore store(dir.Path());
    CRegistry registry(store);
    // Setting the field directly skips Open, so the reads themselves meet the missing key.
    registry.SubKey = kSubKey;  // as if opened, but the key is gone
    EXPECT_EQ(registry.ReadString("SMTP", "d"), "d");
    EXPECT_EQ(registry.ReadNumber("Port", 25), 25);
    EXPECT_EQ(registry.GetValueType("Port"), kRegNone);
    EXPECT_EQ(registry.Status, RegResult::NotFound);
}

TEST_F(RegistryTest, WritesNumbersAsFourByteBinariesAndStringsUpTo254Characters)
{
    WriteStore("\"SMTP\"=\"old\"");
    RegistryStore store(dir.Path());
    {
        // The block ends the registry's life before the file is read. Writes are lazy by default,
        // and with no call to Close it is the destruction that brings them to the file.
        CRegistry registry(store);
        ASSERT_TRUE(registry.Open(kSubKey, true));
        EXPECT_TRUE(registry.WriteNumber("Version", -322));
        EXPECT_TRUE(registry.WriteNumber("Port", 25));
        EXPECT_TRUE(registry.WriteString("Longest", std::string(254, 'x')));
        // A string that is too long is refused whole: the old value stays, as the file text below
        // shows.
        EXPECT_FALSE(registry.WriteString("SMTP", std::string(255, 'y')));
    }
    EXPECT_EQ(StoreText(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
              "\"SMTP\"=\"old\"\r\n"
              "\"Version\"=hex:be,fe,ff,ff\r\n"
              "\"Port\"=hex:19,00,00,00\r\n"
              "\"Longest\"=\"" +
                  std::string(254, 'x') + "\"\r\n");
}

TEST_F(RegistryTest, LazyWritesReachTheFileWhenTheKeyIsClosed)
{
    RegistryStore store(dir.Path());
    CRegistry registry(store);
    EXPECT_TRUE(registry.LazyWrite);
    ASSERT_TRUE(registry.Open(kSubKey, true));
    registry.WriteNumber("Lazy", 1);
    EXPECT_FALSE(std::filesystem::exists(dir / RegistryStore::kFileName));

    registry.LazyWrite = false;
    // One eager write takes the waiting one along, and the file then holds both in the order they
    // were made.
    registry.WriteNumber("Eager", 2);
    EXPECT_NE(StoreText().find("\"Lazy\"=hex:01,00,00,00\r\n\"Eager\"=hex:02,00,00,00"), std::string::npos);

    registry.LazyWrite = true;
    registry.WriteNumber("Last", 3);
    EXPECT_EQ(StoreText().find("Last"), std::string::npos);
    EXPECT_TRUE(registry.Close());
    EXPECT_NE(StoreText().find("\"Last\"=hex:03,00,00,00"), std::string::npos);
    // Closing forgets the key, so the object is back at the root.
    EXPECT_EQ(registry.SubKey, "");
    EXPECT_EQ(registry.RootKey, "HKEY_CURRENT_USER");
    EXPECT_TRUE(registry.LazyWrite);
}

TEST_F(RegistryTest, WritesFailWhenTheStoreCannotBeWritten)
{
    std::ofstream(dir / "plain-file") << "x";
    RegistryStore store(dir / "plain-file");
    CRegistry registry(store);
    EXPECT_FALSE(registry.Open(kSubKey, true));
    // The failed open left no key behind, so it is set by hand to reach the writes. They report
    // the failure at once, although lazy writing is on.
    registry.SubKey = kSubKey;
    EXPECT_FALSE(registry.WriteNumber("Port", 25));
    EXPECT_FALSE(registry.WriteString("SMTP", "x"));
}

}  // namespace
}  // namespace stovix
