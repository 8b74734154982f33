/*
 * Pins down the byte layout of a certificate record and what reading it gives back. Records travel
 * through a CArchive over a CFileEx without callbacks, so the file holds the plain serialized
 * bytes and tests can compare or forge them directly. Store writes a certificate and returns the
 * file's bytes; Load and LoadText put given bytes in the same file and read a whole record or a
 * single text. Further tests cover truncated input, wide and Windows-1252 texts, 32-bit times and
 * the wording of the issue date.
 */
#include "core/certificate/Archive.h"
#include "core/certificate/CertData.h"
#include "core/certificate/FileEx.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

using Bytes = std::string;  // raw file bytes

const std::string kProgramName = "Stovix Pro 3.3 (Lite Edition)";

// The facts and the time are fixed, but issueDateText is made from local time, so the stored bytes
// can differ between time zones. Tests therefore compare with the certificate itself or with
// fields that do not depend on the zone.
CCertData SampleCertificate()
{
    CCertData cert;
    CertSystemFacts facts;
    facts.programName = kProgramName;
    facts.versionCode = -322;
    facts.machine = {"0a1b2c3d4e5f", "-2147483647", "Debian GNU/Linux 12 (bookworm)", "7.76 GB"};
    facts.processorName = "Intel Pentium III";
    facts.ownerName = "Ada Lovelace";
    cert.FillFromSystem(facts, 1'000'000'000);
    cert.certifierName = "Grace";
    cert.certifierEmail = "grace@example.org";
    cert.comments = " ";
    return cert;
}

// Serializing into plain files: a CFileEx without callbacks is a plain file.
class CertDataTest : public testing::Test {
protected:
    Bytes Store(const CCertData& cert, std::size_t bufferSize = 4095)
    {
        CFileEx file(4096);
        EXPECT_TRUE(file.Open(path, CFile::OpenMode::WriteCreate));
        CArchive archive(file, CArchive::Mode::Store, bufferSize);
        cert.Store(archive);
        // The archive is closed before the file because it still holds buffered bytes, which would
        // otherwise be missing when the file is read back.
        archive.Close();
        EXPECT_TRUE(file.Close());
        return test::ReadFile(path);
    }

    void WriteBytes(const Bytes& bytes)
    {
        std::filesystem::remove(path);  // a new file: truncating one makes ext4 flush it on close
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Loads `bytes` into `cert` through an archive; rethrows the archive's error.
    void Load(const Bytes& bytes, CCertData& cert)
    {
        WriteBytes(bytes);
        CFileEx file(4096);
        ASSERT_TRUE(file.Open(path, CFile::OpenMode::Read));
        CArchive archive(file, CArchive::Mode::Load, 4096);
        cert.Serialize(archive);
        // Shows that the record used up all the bytes. It is not reached when Serialize throws.
        EXPECT_TRUE(archive.AtEnd());
    }

    // Reads one text with its length prefix, not a whole record. It returns a value, so it can use
    // only EXPECT checks: a googletest ASSERT needs a void function.
    std::string LoadText(const Bytes& bytes)
    {
        WriteBytes(bytes);
        CFileEx file(4096);
        EXPECT_TRUE(file.Open(path, CFile::OpenMode::Read));
        CArchive archive(file, CArchive::Mode::Load, 4096);
        std::string text = archive.ReadText();
        EXPECT_TRUE(archive.AtEnd());
        return text;
    }

    test::TempDir dir;
    // Built from `dir`, so it must stay declared after it: members are initialized in the order of
    // declaration.
    std::filesystem::path path = dir / "record.bin";
};

TEST_F(CertDataTest, RecordBeginsWithTheFormatValueAndTheProgramName)
{
    const Bytes bytes = Store(SampleCertificate());
    // The format value is a little-endian 32-bit number: -322 is 0xFFFFFEBE, stored as BE FE FF
    // FF. The byte 0x1D is the length of the program name, 29.
    const Bytes expected = Bytes("\xBE\xFE\xFF\xFF", 4) + '\x1D' + kProgramName;
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
}

TEST_F(CertDataTest, FieldsFollowInTheFileOrder)
{
    CCertData cert;
    cert.formatValue = 1;
    cert.programName = "P";
    cert.processorName = "C";
    cert.volumeSerial = "V";
    cert.networkAddress = "N";
    cert.totalMemory = "M";
    cert.operatingSystem = "O";
    cert.issueDateText = "D";
    cert.issueTime = 0x01020304;
    cert.ownerName = "W";
    cert.certifierName = "R";
    cert.certifierEmail = "E";
    cert.comments = "K";
    // One-letter values make the order of the fields readable. The literals are split before C, D
    // and E because these are hex digits and would be taken into the \x01 escape. The issue time
    // is stored low byte first.
    const Bytes expected = Bytes("\x01\x00\x00\x00", 4) +
                           "\x01P\x01"
                           "C\x01V\x01N\x01M\x01O\x01"
                           "D" +
                           Bytes("\x04\x03\x02\x01", 4) +
                           "\x01W\x01R\x01"
                           "E\x01K";
    EXPECT_EQ(Store(cert), expected);
}

TEST_F(CertDataTest, CommentsLengthPrefixes)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte, up to 65533 FF and two bytes, and beyond that FF FF FF and
    // four bytes, low byte first: 300 is 0x012C, giving FF 2C 01. 65534 already needs the long
    // form, because FF FE FF is the mark of a wide text.
    const Case cases[] = {
        {0, Bytes(1, '\0')},
        {1, "\x01"},
        {254, "\xFE"},
        {255, Bytes("\xFF\xFF\x00", 3)},
        {300, "\xFF\x2C\x01"},
        {65533, "\xFF\xFD\xFF"},
        {65534, Bytes("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, Bytes("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CCertData cert = SampleCertificate();
        cert.comments = std::string(c.length, 'c');
        const Bytes bytes = Store(cert);
        const Bytes tail = c.prefix + cert.comments;  // the comments are the last field
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

        CCertData back;
        Load(bytes, back);
        EXPECT_EQ(back, cert);
    }
}

TEST_F(CertDataTest, IssueTimeAfter2038ReadsBackBefore1970)
{
    CCertData cert = SampleCertificate();
    cert.issueTime = 2'200'000'000;  // September 2039
    CCertData back;
    Load(Store(cert), back);
    // Only the low 32 bits are stored and they are read back as signed: 2,200,000,000 is above
    // 2,147,483,647 and returns as -2,094,967,296.
    EXPECT_EQ(back.issueTime, 2'200'000'000LL - 4'294'967'296LL);
    EXPECT_LT(back.issueTime, 0);

    cert.issueTime = 1'700'000'000;
    Load(Store(cert), back);
    EXPECT_EQ(back.issueTime, 1'700'000'000);
}

TEST_F(CertDataTest, RecordsLongerThanOneBufferRoundTrip)
{
    CCertData cert = SampleCertificate();
    // Both texts are longer than the 4096-byte load buffer, and "end" would reveal bytes lost or
    // shifted at the tail.
    cert.comments = std::string(20000, 'x') + "end";
    cert.ownerName = std::string(5000, 'o');
    CCertData back;
    Load(Store(cert, 7), back);  // a small archive buffer: values straddle every boundary
    EXPECT_EQ(back, cert);
}

TEST_F(CertDataTest, ReadsTheWideTextForm)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // After the mark FF FE FF comes a length in UTF-16 units, not bytes, then the units low byte
    // first; the result is UTF-8. "pair" joins D83D and DE00 into one four-byte character, while
    // the unpaired D800 in "lone" becomes U+FFFD. "word" uses the longer prefix FF 2C 01 for 300
    // units.
    const Case cases[] = {
        {"ascii",
         Bytes("\xFF\xFE\xFF\x02"
               "a\0b\0",
               8),
         "ab"},
        {"latin", Bytes("\xFF\xFE\xFF\x01\xE9\x00", 6), "\xC3\xA9"},
        {"empty", Bytes("\xFF\xFE\xFF\x00", 4), ""},
        {"pair", Bytes("\xFF\xFE\xFF\x02\x3D\xD8\x00\xDE", 8), "\xF0\x9F\x98\x80"},
        {"lone",
         Bytes("\xFF\xFE\xFF\x02\x00\xD8"
               "a\0",
               8),
         "\xEF\xBF\xBD"
         "a"},
        {"word",
         Bytes("\xFF\xFE\xFF\xFF\x2C\x01", 6) +
             [] {
                 Bytes s;
                 for (int i = 0; i < 300; ++i)
                     s += Bytes("w\0", 2);
                 return s;
             }(),
         std::string(300, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadText(c.bytes), c.text);
    }
}

TEST_F(CertDataTest, NarrowTextsAreUtf8UnlessAWindowsWriterLeftWindows1252)
{
    // The length counts bytes, so the six letters of the UTF-8 name have the prefix 7. A lone FC
    // or 80 is not valid UTF-8, so those texts are converted from Windows-1252, where the bytes
    // stand for u with umlaut and the euro sign.
    const struct {
        const char* name;
        Bytes bytes;
        std::string text;
    } cases[] = {
        {"ours, UTF-8",
         Bytes("\x07"
               "J\xC3\xBCrgen",
               8),
         "J\xC3\xBCrgen"},
        {"Windows-1252",
         Bytes("\x06"
               "J\xFCrgen",
               7),
         "J\xC3\xBCrgen"},
        {"euro sign",
         Bytes("\x03"
               "5 \x80",
               4),
         "5 \xE2\x82\xAC"},
        {"ascii",
         Bytes("\x02"
               "ok",
               3),
         "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadText(c.bytes), c.text);
    }
}

TEST_F(CertDataTest, ARecordCutShortLeavesTheFieldsAsTheyWere)
{
    const Bytes bytes = Store(SampleCertificate());
    // Cuts the record at each possible place, with a new certificate each time. The program name
    // must still be empty when the cut comes long after it, so Serialize may assign fields only
    // once the whole record has been read.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CCertData cert;
        cert.comments = "unchanged";
        EXPECT_THROW(Load(bytes.substr(0, cut), cert), ArchiveError) << cut;
        EXPECT_EQ(cert.comments, "unchanged");
        EXPECT_TRUE(cert.programName.empty());
    }
}

TEST_F(CertDataTest, AForgedHugeLengthEndsAtTheEndOfTheData)
{
    CCertData cert;
    try {
        // Four bytes of format value, then the long prefix with the length 0xFFFFFFFE, then only
        // three bytes of text. The reader has to run into the end of the data; a failed allocation
        // of the claimed size would not be caught as an ArchiveError.
        Load(Bytes("\x00\x00\x00\x00\xFF\xFF\xFF\xFE\xFF\xFF\xFF"
                   "abc",
                   14),
             cert);
        FAIL() << "a 4-gigabyte text was read from 3 bytes";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.GetKind(), ArchiveError::Kind::EndOfData);
    }
}

TEST(CertData, FillsFromTheSystemFactsAndTheTime)
{
    const CCertData cert = SampleCertificate();
    EXPECT_EQ(cert.issueTime, 1'000'000'000);
    EXPECT_EQ(cert.programName, kProgramName);
    EXPECT_EQ(cert.formatValue, -322);
    EXPECT_EQ(cert.networkAddress, "0a1b2c3d4e5f");
    EXPECT_EQ(cert.volumeSerial, "-2147483647");
    EXPECT_EQ(cert.processorName, "Intel Pentium III");
    EXPECT_EQ(cert.operatingSystem, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(cert.totalMemory, "7.76 GB");
    EXPECT_EQ(cert.ownerName, "Ada Lovelace");
    // Compared with the function's own result, since a fixed text would hold in one time zone
    // only.
    EXPECT_EQ(cert.issueDateText, IssueDateText(1'000'000'000));
}

// Fixes the zone to UTC during each test, so that the literal dates hold on any machine.
class IssueDateTextTest : public testing::Test {
private:
    test::ScopedTimeZone m_zone{"UTC"};
};

TEST_F(IssueDateTextTest, FormatsTheLocalTimeWithATrailingBlank)
{
    // The clock has 12 hours: hour 0 is written as 12 AM and hour 13 as 01 PM. -1 is an ordinary
    // time, one second before 1970, and not an error value.
    EXPECT_EQ(IssueDateText(0), "January 01, 1970 at 12:00:00 AM ");
    EXPECT_EQ(IssueDateText(1'000'000'000), "September 09, 2001 at 01:46:40 AM ");
    EXPECT_EQ(IssueDateText(-1), "December 31, 1969 at 11:59:59 PM ");
    EXPECT_EQ(IssueDateText(13 * 3600), "January 01, 1970 at 01:00:00 PM ");
}

}  // namespace
}  // namespace stovix
