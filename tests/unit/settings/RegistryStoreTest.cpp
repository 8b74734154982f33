/*
 * Covers two layers: a registry export text parsed into memory, and a store that keeps such a text
 * as a file in a folder. The document tests pass literal text to Parse, look values up with Find,
 * change them with Set and compare the result of Serialize byte for byte. The store tests go
 * through CreateKey, SetValue and Flush in that order, then check the outcome with a second store
 * or by reading the file itself. Small helpers build expected values in the same type-and-bytes
 * form that the parser returns, so the tests can compare whole values.
 */
#include "platform/RegDocument.h"
#include "platform/RegistryStore.h"
#include "support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace stovix {
namespace {

// The full path with its root. Several expected file texts below spell this path out instead of
// using the constant, so the two must be changed together.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite";

// Builds a string value as the parser returns it: the bytes of the text and one closing NUL.
// Sz("") is therefore one zero byte, not an empty value, and Sz("x") is two bytes.
RegValue Sz(const std::string& text)
{
    // The inner braces hand the vector an iterator pair, which converts each char to an unsigned
    // byte, so UTF-8 bytes above 0x7f keep their bit pattern.
    RegValue value{kRegSz, {text.begin(), text.end()}};
    value.data.push_back(0);
    return value;
}

RegValue Bytes(std::uint32_t type, std::vector<std::uint8_t> data)
{
    return RegValue{type, std::move(data)};
}

// Turns the pointer from Find into a copy, so a missing value can be compared with std::nullopt
// like any other result and nothing points into the document afterwards.
std::optional<RegValue> FindIn(const RegDocument& doc, const char* key, const char* name)
{
    const RegValue* value = doc.Find(key, name);
    return value ? std::optional<RegValue>(*value) : std::nullopt;
}

// A literal with the NULs it holds.
template <std::size_t N>
std::string Raw(const char (&text)[N])
{
    // N counts the NUL the compiler puts at the end, so it is left off. Building the string from a
    // plain pointer would stop at the first NUL, and a literal that starts with one would come out
    // empty.
    return std::string(text, N - 1);
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    // The stream is a temporary, so the file is written and closed when the statement ends. Binary
    // mode keeps the line ends exactly as given.
    std::ofstream(file, std::ios::binary) << text;
}

// One value line and what it must read as; std::nullopt means that the lookup finds nothing.
struct LineCase {
    std::string line;
    std::optional<RegValue> expected;
};

TEST(RegDocumentTest, ReadsEachValueFormAndSkipsMalformedLines)
{
    // A dword is written as a number but held as four bytes, lowest first: FFFFFEBE becomes be,
    // fe, ff, ff. Fewer than eight digits are accepted, as in dword:7, while nine are refused.
    const LineCase cases[] = {
        {R"("A"="plain text")", Sz("plain text")},
        {R"("A"="back\\slash \"quoted\"")", Sz(R"(back\slash "quoted")")},
        {R"("A"="C:\dir")", Sz(R"(C:\dir)")},  // a lone backslash stands for itself
        {R"("A"="")", Sz("")},
        {R"("A" = "blanks around")", Sz("blanks around")},
        {"  \"A\"=\"indented\"  ", Sz("indented")},
        {R"("A"=hex:be,fe,ff,ff)", Bytes(kRegBinary, {0xbe, 0xfe, 0xff, 0xff})},
        {R"("A"=HEX:BE, FE ,FF,ff)", Bytes(kRegBinary, {0xbe, 0xfe, 0xff, 0xff})},
        {R"("A"=hex:)", Bytes(kRegBinary, {})},
        {R"("A"=dword:00000019)", Bytes(kRegDword, {0x19, 0, 0, 0})},
        {R"("A"=dword:FFFFFEBE)", Bytes(kRegDword, {0xbe, 0xfe, 0xff, 0xff})},
        {R"("A"=dword:7)", Bytes(kRegDword, {7, 0, 0, 0})},
        {R"("A"=hex(2):25,00)", Bytes(kRegExpandSz, {0x25, 0})},
        {R"("A"=hex(7):61,00,00)", Bytes(kRegMultiSz, {0x61, 0, 0})},
        {R"(@="default")", Sz("default")},  // the key's default value, name ""
        // Malformed: the value reads as missing.
        {R"("A"="unterminated)", std::nullopt},
        {R"("A"="ends in escaped quote\")", std::nullopt},
        {R"("A"="text" and more)", std::nullopt},
        {R"("A"=hex:be,fe,g1)", std::nullopt},
        {R"("A"=hex:be,,ff)", std::nullopt},
        {R"("A"=hex:bef)", std::nullopt},
        {R"("A"=hex(zz):00)", std::nullopt},
        {R"("A"=dword:123456789)", std::nullopt},
        {R"("A"=dword:)", std::nullopt},
        {R"("A"=dword:12 34)", std::nullopt},
        {R"("A"=-)", std::nullopt},
        {R"("A"=word:1)", std::nullopt},
        {R"("A"=)", std::nullopt},
        {R"("A")", std::nullopt},
        {Raw("\0\xff\xfe\"A\"=\"x\""), std::nullopt},  // binary junk in front
    };
    for (const LineCase& c : cases) {
        // The default value has no quoted name in the file and is looked up under the empty name.
        const char* name = c.line.starts_with("@") ? "" : "A";
        const RegDocument doc = RegDocument::Parse("REGEDIT4\r\n\r\n[K]\r\n" + c.line + "\r\n\"B\"=\"after\"\r\n");
        EXPECT_EQ(FindIn(doc, "K", name), c.expected) << c.line;
        // A damaged line may cost only its own value. An unterminated string, for example, must
        // end with its line and not run on into this one.
        EXPECT_EQ(FindIn(doc, "K", "B"), Sz("after")) << "the line after " << c.line;
    }
}

TEST(RegDocumentTest, HexListsGoOnOverContinuationLines)
{
    // A continues over a bare line feed and B over a carriage return and line feed, so both line
    // ends work within one text, and the indent of the next line is ignored. The list of C
    // promises more bytes that never come, so it reads as missing and not as the single byte 5.
    const RegDocument doc = RegDocument::Parse(
        "REGEDIT4\n\n[K]\n\"A\"=hex:01,02,\\\n  03,04\n\"B\"=hex(2):41,\\\r\n  00\r\n\"C\"=hex:05,\\\n");
    EXPECT_EQ(FindIn(doc, "K", "A"), Bytes(kRegBinary, {1, 2, 3, 4}));
    EXPECT_EQ(FindIn(doc, "K", "B"), Bytes(kRegExpandSz, {0x41, 0}));
    EXPECT_EQ(FindIn(doc, "K", "C"), std::nullopt) << "a list cut off by the end of the file";
}

TEST(RegDocumentTest, AMultiMegabyteValueOverContinuationLinesReadsWholeAndWritesBackUnchanged)
{
    // Wrapped as registry exports wrap them: 25 bytes a line. Reading used to copy the value read
    // so far at every line, minutes for a value of this size.
    constexpr std::size_t kBytes = 1'500'000;
    std::vector<std::uint8_t> expected(kBytes);
    std::string text = "REGEDIT4\r\n\r\n[K]\r\n\"Big\"=hex:";
    for (std::size_t i = 0; i < kBytes; ++i) {
        // Since 7 is odd, the low byte runs through all 256 values before it repeats. That cycle
        // does not line up with the 25 bytes of a line, so a lost, doubled or swapped line changes
        // the result.
        expected[i] = static_cast<std::uint8_t>(i * 7);
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", expected[i]);
        text += byte;
        // The last byte gets no comma, since a comma would announce another byte. Index 24 is the
        // first with a remainder of 24, so bytes 0 to 24 fill the first line and the break follows
        // them.
        if (i + 1 < kBytes)
            text += (i % 25 == 24) ? ",\\\r\n  " : ",";
    }
    text += "\r\n\"After\"=\"x\"\r\n\r\n";
    // Two digits and a comma for each of the 1,500,000 bytes make about 4.5 million characters, so
    // this fails if the input is ever cut to a size that no longer tests the speed.
    ASSERT_GT(text.size(), 4'000'000u);
    const RegDocument doc = RegDocument::Parse(text);
    EXPECT_EQ(FindIn(doc, "K", "Big"), Bytes(kRegBinary, expected));
    EXPECT_EQ(FindIn(doc, "K", "After"), Sz("x"));
    // Compared as a plain condition, so that a failure does not print two texts of several
    // megabytes.
    EXPECT_TRUE(doc.Serialize() == text);
}

TEST(RegDocumentTest, KeysAndNamesIgnoreCaseAndTheLaterLineWins)
{
    // Two pairs of lines share a name. The second "Name" line is well formed and replaces the
    // first, but the second "Other" line is broken and must leave the earlier value alone. The
    // repeated header in lower case goes on with the same key and does not start a new one.
    const RegDocument doc = RegDocument::Parse(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
        "\"Name\"=\"first\"\r\n\"NAME\"=\"second\"\r\n"
        "\"Other\"=\"kept\"\r\n\"Other\"=\"broken\r\n"
        "[hkey_current_user\\software\\a]\r\n\"Third\"=\"3\"\r\n");
    EXPECT_EQ(FindIn(doc, "HKEY_CURRENT_USER\\SOFTWARE\\A", "name"), Sz("second"));
    EXPECT_EQ(FindIn(doc, "HKEY_CURRENT_USER\\Software\\A", "Other"), Sz("kept"));
    EXPECT_EQ(FindIn(doc, "HKEY_CURRENT_USER\\Software\\A", "Third"), Sz("3"));
    // A name that was overridden is listed once, in the spelling of its first line.
    EXPECT_EQ(doc.ValueNames("HKEY_CURRENT_USER\\Software\\A"), (std::vector<std::string>{"Name", "Other", "Third"}));
    // The parents of a key exist even without a header of their own. The match is by whole path
    // parts, so "Soft" is not found although the path starts with those letters.
    EXPECT_TRUE(doc.KeyExists("HKEY_CURRENT_USER\\Software"));
    EXPECT_TRUE(doc.KeyExists("HKEY_CURRENT_USER"));
    EXPECT_FALSE(doc.KeyExists("HKEY_CURRENT_USER\\Soft"));
    EXPECT_FALSE(doc.KeyExists("HKEY_CURRENT_USER\\Software\\A\\B"));
}

TEST(RegDocumentTest, ValuesUnderADamagedHeaderBelongToNoKey)
{
    // The second header has no closing bracket. It still ends the section of K, because otherwise
    // the foreign value below it would be read as one of K's.
    RegDocument doc = RegDocument::Parse(
        "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"ours\"\r\n\r\n"
        "[Other program, header cut off\r\n\"B\"=\"theirs\"\r\n");
    EXPECT_EQ(FindIn(doc, "K", "A"), Sz("ours"));
    EXPECT_EQ(FindIn(doc, "K", "B"), std::nullopt);
    // The foreign "B" line must not be taken for the one to replace: the new line goes to the end
    // of K's own values, ahead of the blank line.
    doc.Set("K", "B", Sz("new"));
    EXPECT_EQ(doc.Serialize(),
              "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"ours\"\r\n\"B\"=\"new\"\r\n\r\n"
              "[Other program, header cut off\r\n\"B\"=\"theirs\"\r\n");
}

TEST(RegDocumentTest, AnUnchangedDocumentIsWrittenBackByteForByte)
{
    // Lines that mean nothing to the parser have to survive as well: comments, junk bytes, free
    // text, deletion entries, mixed or absent line ends, and a value that is overridden or broken.
    const std::string inputs[] = {
        "",
        "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"x\"\r\n\r\n",
        "REGEDIT4\n[K]\n\"A\"=dword:1\n; a comment\n\n[K2]\n\"B\"=hex:01,\\\n  02\n",
        "no header, no line end at the end",
        Raw("\x00\xff\xfe junk\r\n[K]\r\n\"A\"=\"x\x01\"\r\n\"trunc"),
        "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"x\"\r\n\"A\"=hex:zz\r\nfree text\r\n[-Deleted]\r\n\"B\"=-\r\n",
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(RegDocument::Parse(input).Serialize(), input);
}

TEST(RegDocumentTest, SettingValuesChangesOnlyTheirLines)
{
    // The text ends without a line end, so appending a section must first complete the last line.
    const std::string input =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"Keep\"=\"me\"\r\n"
        "garbage that is no value\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
        "\"Port\"=dword:00000019\r\n"
        "\"SMTP\"=\"broken\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Later]\r\n"
        "\"X\"=hex:01";
    RegDocument doc = RegDocument::Parse(input);
    // The name differs in case from the line in the file. The line is replaced where it stands and
    // keeps the spelling "Port", while its form changes from dword to hex because the new value
    // has another type.
    doc.Set(kKey, "port", Bytes(kRegBinary, {0x1a, 0, 0, 0}));
    // The broken line is not a readable value, yet it is the one rewritten, so no second "SMTP"
    // line appears.
    doc.Set(kKey, "SMTP", Sz("mail"));
    doc.Set(kKey, "New", Sz("n"));
    // No such section exists, so it is added at the end after a blank line.
    doc.Set("HKEY_CURRENT_USER\\Software\\Added", "V", Sz("1"));
    EXPECT_EQ(doc.Serialize(),
              "REGEDIT4\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
              "\"Keep\"=\"me\"\r\n"
              "garbage that is no value\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
              "\"Port\"=hex:1a,00,00,00\r\n"
              "\"SMTP\"=\"mail\"\r\n"
              "\"New\"=\"n\"\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Later]\r\n"
              "\"X\"=hex:01\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Added]\r\n"
              "\"V\"=\"1\"\r\n"
              "\r\n");
}

// A file cut off inside a hex list ends with a line that goes on: a value or a section added after
// it would be read as the rest of that list and lost.
TEST(RegDocumentTest, AValueAddedToAFileCutOffInsideAHexListIsNotSwallowedByIt)
{
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"in the value's own section",
         std::string("REGEDIT4\n\n[") + kKey + "]\n\"Kept\"=\"yes\"\n\"Big\"=hex:00,01,\\"},
        {"in another section", "REGEDIT4\n\n[Other]\n\"Big\"=hex:00,01,\\"},
        {"before any section, with two backslashes", "\"\"=hex\\\\"},  // found by the settings fuzzer
    };
    for (const Case& c : cases) {
        // The backslash is the very last character in one run and is followed by a line end in the
        // other; both leave the list open.
        for (const char* end : {"", "\n"}) {
            SCOPED_TRACE(std::string(c.what) + (*end ? ", with a last line end" : ", without one"));
            RegDocument doc = RegDocument::Parse(c.file + end);
            // Taken before the write, so one check fits all cases: it is "yes" where the file has
            // that value and std::nullopt where it does not.
            const std::optional<RegValue> kept = FindIn(doc, kKey, "Kept");
            doc.Set(kKey, "Added", Sz("new"));
            // The check has to go through the written text. A lookup in the same document could
            // succeed even if the added line would be lost on the next load.
            const RegDocument again = RegDocument::Parse(doc.Serialize());
            // Stops the test here on a null result, because the next line dereferences it.
            ASSERT_NE(again.Find(kKey, "Added"), nullptr) << doc.Serialize();
            EXPECT_EQ(*again.Find(kKey, "Added"), Sz("new"));
            EXPECT_EQ(FindIn(again, kKey, "Kept"), kept);
        }
    }
}

// A section header is never more of a list: a list cut off just before one leaves the header and
// the values under it as they are.
TEST(RegDocumentTest, AHexListCutOffBeforeASectionHeaderLeavesThatSectionWhole)
{
    const std::string text = "REGEDIT4\n\n[K1]\n\"Big\"=hex:00,01,\\\n[K2]\n\"A\"=\"a\"\n";
    const RegDocument doc = RegDocument::Parse(text);
    EXPECT_EQ(FindIn(doc, "K1", "Big"), std::nullopt);
    EXPECT_EQ(FindIn(doc, "K2", "A"), Sz("a"));
    EXPECT_EQ(FindIn(doc, "K1", "A"), std::nullopt);
    EXPECT_EQ(doc.Serialize(), text);
}

TEST(RegDocumentTest, ANewSectionGetsTheHeaderAndTheFilesLineEnds)
{
    // With no text to follow, the line ends are carriage return and line feed. The damaged text
    // below uses bare line feeds, so everything added to it does too, including the header put in
    // front of the junk.
    RegDocument empty;
    empty.Set("K", "A", Sz("a"));
    EXPECT_EQ(empty.Serialize(), "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"a\"\r\n\r\n");

    RegDocument damaged = RegDocument::Parse("\x01junk\n[K1]\n\"a\"=\"b\"");
    damaged.CreateKey("K2");
    EXPECT_EQ(damaged.Serialize(), "REGEDIT4\n\n\x01junk\n[K1]\n\"a\"=\"b\"\n\n[K2]\n\n");
}

TEST(RegDocumentTest, EveryValueWrittenReadsBackTheSame)
{
    // Several of these do not fit the usual form of their type. A dword of the two bytes 1, 2
    // written as dword:00000201 would read back as 1, 2, 0, 0, and a string without its NUL would
    // gain one in quotes.
    const RegValue values[] = {
        Sz(""),
        Sz(R"(C:\path\ "quoted" \\server\)"),
        Sz("Ünïcødé ✓"),
        Sz("two\r\nlines"),  // no line break may reach the file: written as hex(1)
        Sz("tab\there"),
        Bytes(kRegSz, {'n', 'o', ' ', 'n', 'u', 'l'}),
        Bytes(kRegBinary, {0xbe, 0xfe, 0xff, 0xff}),
        Bytes(kRegBinary, {}),
        Bytes(kRegDword, {1, 2, 3, 4}),
        Bytes(kRegDword, {1, 2}),
        Bytes(kRegExpandSz, {'%', 'X', '%', 0}),
        Bytes(0x0b, {1, 2, 3, 4, 5, 6, 7, 8}),
    };
    for (const RegValue& value : values) {
        // The name holds a quote and a backslash, so the escaping of names is tested along with
        // that of values.
        const std::string line = RegDocument::FormatValueLine("Na\"me\\", value);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        const RegDocument doc = RegDocument::Parse("REGEDIT4\r\n\r\n[K]\r\n" + line + "\r\n");
        EXPECT_EQ(FindIn(doc, "K", "Na\"me\\"), value) << line;
    }
    // Reading back proves only that writer and reader agree, so the exact text is fixed here for
    // two common forms.
    EXPECT_EQ(RegDocument::FormatValueLine("Version", Bytes(kRegBinary, {0xbe, 0xfe, 0xff, 0xff})),
              "\"Version\"=hex:be,fe,ff,ff");
    EXPECT_EQ(RegDocument::FormatValueLine("Port", Bytes(kRegDword, {0x19, 0, 0, 0})), "\"Port\"=dword:00000019");
}

class RegistryStoreTest : public testing::Test {
protected:
    // Declared before the file path, whose initializer uses it.
    test::TempDir dir;
    std::filesystem::path file = dir / RegistryStore::kFileName;
};

TEST_F(RegistryStoreTest, WritesReachTheFileAtFlushAndAreReadByTheNextStore)
{
    RegistryStore store(dir.Path());
    // Without a file the key is missing. After CreateKey it can be opened although nothing has
    // been written to disk yet.
    EXPECT_EQ(store.OpenKey(kKey, false), RegResult::NotFound);
    ASSERT_EQ(store.CreateKey(kKey), RegResult::Ok);
    ASSERT_EQ(store.SetValue(kKey, "Port", Bytes(kRegBinary, {25, 0, 0, 0})), RegResult::Ok);
    EXPECT_EQ(store.OpenKey(kKey, true), RegResult::Ok);
    RegValue value;
    EXPECT_EQ(store.QueryValue(kKey, "Port", value), RegResult::Ok) << "the writer reads its own writes";
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing reaches the file before Flush";
    EXPECT_TRUE(store.HasPendingWrites());

    ASSERT_EQ(store.Flush(), RegResult::Ok);
    EXPECT_FALSE(store.HasPendingWrites());
    EXPECT_EQ(test::ReadFile(file),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite]\r\n"
              "\"Port\"=hex:19,00,00,00\r\n\r\n");
    // The temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A second store shares no memory with the first, so what it finds must have come from the
    // file.
    RegistryStore reader(dir.Path());
    EXPECT_EQ(reader.OpenKey(kKey, false), RegResult::Ok);
    EXPECT_EQ(reader.QueryValue(kKey, "Port", value), RegResult::Ok);
    EXPECT_EQ(value, Bytes(kRegBinary, {25, 0, 0, 0}));
    EXPECT_EQ(reader.QueryValue(kKey, "Missing", value), RegResult::NotFound);
}

TEST_F(RegistryStoreTest, FlushKeepsWhatAnotherProgramWroteMeanwhile)
{
    WriteText(file, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\First]\r\n\"A\"=\"1\"\r\n\r\n");
    RegistryStore ours(dir.Path());
    ASSERT_EQ(ours.CreateKey(kKey), RegResult::Ok);  // loads the file as it is now
    ours.SetValue(kKey, "Port", Bytes(kRegBinary, {25, 0, 0, 0}));

    {
        // This store writes after ours has loaded the file, so ours knows nothing of the second
        // key. Flush must therefore apply the pending writes to the file as it is then; writing
        // out the earlier copy would drop that key.
        RegistryStore theirs(dir.Path());
        ASSERT_EQ(theirs.SetValue("HKEY_CURRENT_USER\\Software\\Second", "B", Sz("2")), RegResult::Ok);
        ASSERT_EQ(theirs.Flush(), RegResult::Ok);
    }
    ASSERT_EQ(ours.Flush(), RegResult::Ok);

    RegistryStore reader(dir.Path());
    RegValue value;
    EXPECT_EQ(reader.QueryValue("HKEY_CURRENT_USER\\Software\\First", "A", value), RegResult::Ok);
    EXPECT_EQ(reader.QueryValue("HKEY_CURRENT_USER\\Software\\Second", "B", value), RegResult::Ok);
    EXPECT_EQ(reader.QueryValue(kKey, "Port", value), RegResult::Ok);
}

TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder under the file's name cannot be read as a file, even by a user whom file
    // permissions would not stop.
    std::filesystem::create_directory(file);  // exists, but reading it fails
    std::ofstream(file / "inside") << "precious";
    RegistryStore store(dir.Path());
    // Opening reports the key as merely missing, while creating it reports the read fault. A
    // writer thus learns that there is content it could not read.
    EXPECT_EQ(store.OpenKey(kKey, false), RegResult::NotFound);
    EXPECT_EQ(store.CreateKey(kKey), RegResult::ReadFault);
    store.SetValue(kKey, "Port", Bytes(kRegBinary, {25, 0, 0, 0}));
    EXPECT_EQ(store.Flush(), RegResult::ReadFault);
    EXPECT_EQ(test::ReadFile(file / "inside"), "precious");
}

TEST_F(RegistryStoreTest, AnUnreachableFolderRefusesWritesAndKeepsThemPending)
{
    WriteText(dir / "plain-file", "x");
    // The parent is a plain file, so this folder can be neither found nor created.
    RegistryStore store(dir / "plain-file" / "config");
    EXPECT_EQ(store.CreateKey(kKey), RegResult::PathNotFound);
    store.SetValue(kKey, "Port", Bytes(kRegBinary, {25, 0, 0, 0}));
    // The exact error is left open; what counts is that the flush fails and the write is not
    // dropped.
    EXPECT_NE(store.Flush(), RegResult::Ok);
    EXPECT_TRUE(store.HasPendingWrites());
}

TEST_F(RegistryStoreTest, TheFolderIsCreatedWhenMissing)
{
    // Two levels are missing, so creating only the last one would not be enough.
    RegistryStore store(dir / "new" / "folder");
    ASSERT_EQ(store.CreateKey(kKey), RegResult::Ok);
    ASSERT_EQ(store.Flush(), RegResult::Ok);
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "folder" / RegistryStore::kFileName));
}

}  // namespace
}  // namespace stovix
