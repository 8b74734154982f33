/*
 * Sends certificate records through encrypted files and back, and checks what becomes of damaged,
 * foreign and unfinished ones. The fixture supplies a filled record, a key and a folder; a test
 * then writes with WriteCertificate or CFileEx, changes the bytes or the conditions, and looks at
 * the status, the returned record and the files left in the folder. OpenSSL serves as a second
 * implementation: it decrypts what the program wrote and encrypts input that the program must
 * refuse. A file is a series of 4096-byte units, each holding a piece of up to 4095 plain bytes
 * with its own padding.
 */
#include "OpenSslOracle.h"
#include "core/certificate/Archive.h"
#include "core/certificate/CertificateFile.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/CipherContext.h"
#include "core/certificate/FileEx.h"
#include "core/certificate/MachineIdentity.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace stovix {
namespace {

using test::Bytes;

const MachineIdentity kThisMachine = {"0a1b2c3d4e5f", "1234567", "Debian GNU/Linux 12 (bookworm)", "7.76 GB"};

Bytes ReadBytes(const std::filesystem::path& path)
{
    const std::string text = test::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::remove(path);  // a new file: truncating one makes ext4 flush it on close
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts the entries directly inside the folder, whatever their names, so a leftover temporary
// file shows up without the test knowing what it would be called.
std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

class CertificateFileTest : public testing::Test {
protected:
    // The fixed time and texts make the record, and with the fixed key its encrypted bytes, the
    // same in each run, so a failure at a certain length or bit can be repeated.
    void SetUp() override
    {
        CertSystemFacts facts;
        facts.programName = "Stovix Pro 3.3 (Lite Edition)";
        facts.versionCode = -322;
        facts.machine = kThisMachine;
        facts.processorName = "AMD Athlon(tm) XP 2000+";
        facts.ownerName = "Ada Lovelace";
        cert.FillFromSystem(facts, 1'100'000'000);
        cert.certifierName = "Grace Hopper";
        cert.certifierEmail = "grace@example.org";
        cert.comments = "Ran twelve hours.\r\nNo errors.";
    }

    // The record as plain bytes (a file without callbacks).
    Bytes Serialized(const CCertData& record)
    {
        // Written beside the certificate and removed again below, so that it does not disturb the
        // tests that count the files in the folder.
        const auto plain = dir / "plain.bin";
        CFileEx file(kCertUnitSize);
        EXPECT_TRUE(file.Open(plain, CFile::OpenMode::WriteCreate));
        CArchive archive(file, CArchive::Mode::Store, kCertStoreBufferSize);
        record.Store(archive);
        // The archive must be closed before the file: it still holds the buffered end of the
        // record, which closing hands to the file.
        archive.Close();
        EXPECT_TRUE(file.Close());
        Bytes bytes = ReadBytes(plain);
        std::filesystem::remove(plain);
        return bytes;
    }

    // Expects the file to be refused with nothing of it returned.
    void ExpectRefused(const Bytes& bytes, const std::string& what)
    {
        // Uses the certificate's own path, so whatever a test wrote there before is replaced by
        // these bytes.
        WriteBytes(path, bytes);
        const CertReadResult result = ReadCertificate(path, key);
        EXPECT_EQ(result.status, CertFileStatus::Damaged) << what;
        // A record equal to a new CCertData shows that no field read before the damage was noticed
        // reaches the caller.
        EXPECT_EQ(result.certificate, CCertData{}) << what;
    }

    // Must stay declared before `path`, whose initializer uses it: members are initialized in the
    // order of their declaration.
    test::TempDir dir;
    std::filesystem::path path = dir / "MACHINE.SVX";
    AesKey key = CertificateKey(std::nullopt);
    CCertData cert;
};

TEST_F(CertificateFileTest, WrittenAndReadBackOnTheSameMachine)
{
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const CertReadResult result = ReadCertificate(path, key);
    ASSERT_EQ(result.status, CertFileStatus::Ok);
    EXPECT_EQ(result.certificate, cert);
    EXPECT_TRUE(SameMachine(result.certificate, kThisMachine));
    EXPECT_EQ(FilesIn(dir.Path()), 1u);  // no temporary file is left
}

// Reading does not compare machines: the file of another machine decrypts with status Ok, and
// SameMachine alone tells the two apart. The network address is the one field that differs here.
TEST_F(CertificateFileTest, ACertificateOfAnotherNetworkAddressIsNotThisMachine)
{
    MachineIdentity other = kThisMachine;
    other.networkAddress = "0a1b2c3d4e60";
    cert.networkAddress = other.networkAddress;
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const CertReadResult result = ReadCertificate(path, key);
    ASSERT_EQ(result.status, CertFileStatus::Ok);
    EXPECT_FALSE(SameMachine(result.certificate, kThisMachine));
}

TEST_F(CertificateFileTest, TheFileIsTheEncryptedRecordAsOpenSslSeesIt)
{
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const Bytes file = ReadBytes(path);
    EXPECT_EQ(file.size() % 16, 0u);
    // The whole file can be decrypted in one call because this record fits into a single unit. A
    // longer one has to be taken apart unit by unit, as the test of long records does.
    EXPECT_EQ(test::OpenSslDecrypt(key, file), Serialized(cert));
}

// 4080 is 255 blocks of 16 bytes, the largest whole number of blocks that still fits into a unit
// once padded. Since the padding can't be empty, a full block of it is added: 4080 + 16 = 4096.
TEST_F(CertificateFileTest, ARecordOf4080BytesGivesAFileOf4096Bytes)
{
    // With empty comments the record's size includes a one-byte length prefix. Long comments need
    // three bytes there, hence the 2 taken off below: if the base were 200, 3878 characters would
    // give 200 + 2 + 3878 = 4080.
    cert.comments.clear();
    const std::size_t base = Serialized(cert).size();
    // One more comment byte per byte short of 4080, two of the prefix once past 254 characters.
    cert.comments = std::string(4080 - base - 2, 'c');
    const Bytes plain = Serialized(cert);
    ASSERT_EQ(plain.size(), 4080u);

    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 4096u);
    // Padding is switched off so that OpenSSL leaves the last block in its output, where it can be
    // compared.
    const std::optional<Bytes> raw = test::OpenSslDecrypt(key, file, false);
    ASSERT_TRUE(raw);
    EXPECT_EQ(Bytes(raw->begin(), raw->begin() + 4080), plain);
    // PKCS#7 padding repeats its own length, so a full block is sixteen bytes of value 16.
    EXPECT_EQ(Bytes(raw->begin() + 4080, raw->end()), Bytes(16, 16));
    EXPECT_EQ(ReadCertificate(path, key).certificate, cert);
}

// A piece of 4095 bytes takes one byte of padding and fills its unit exactly. The comments are
// long enough for two full units and a shorter last one, which covers both the boundaries and the
// remainder.
TEST_F(CertificateFileTest, LongRecordsAreWrittenInPiecesOf4096Bytes)
{
    cert.comments = std::string(9000, 'x') + "end";
    const Bytes plain = Serialized(cert);
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const Bytes file = ReadBytes(path);

    // Each 4096-byte unit is one piece of 4095 plain bytes, encrypted alone.
    Bytes joined;
    for (std::size_t offset = 0; offset < file.size(); offset += kCertUnitSize) {
        const std::size_t end = std::min(file.size(), offset + kCertUnitSize);
        // Decrypting each unit by itself works only if encryption starts anew at each boundary.
        // Had the chaining run on from the unit before, the first block of the later pieces would
        // come out wrong.
        const std::optional<Bytes> piece = test::OpenSslDecrypt(key, Bytes(file.begin() + offset, file.begin() + end));
        ASSERT_TRUE(piece) << offset;
        if (end - offset == kCertUnitSize) {
            EXPECT_EQ(piece->size(), kCertStoreBufferSize);
        }
        joined.insert(joined.end(), piece->begin(), piece->end());
    }
    EXPECT_EQ(joined, plain);
    // The last piece is rounded up to the next multiple of 16, with a whole block added if it is
    // one already: 1000 remaining bytes become 1008, and 1008 become 1024.
    EXPECT_EQ(file.size(), 2 * kCertUnitSize + (plain.size() - 2 * kCertStoreBufferSize) / 16 * 16 + 16);

    const CertReadResult result = ReadCertificate(path, key);
    ASSERT_EQ(result.status, CertFileStatus::Ok);
    EXPECT_EQ(result.certificate, cert);
}

// Covers lengths that are no multiple of 16, and those that end on a block boundary, where the
// cipher has whole blocks to work on and the padding or the record has to give the cut away.
TEST_F(CertificateFileTest, EveryTruncationIsRefused)
{
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const Bytes file = ReadBytes(path);
    for (std::size_t length = 0; length < file.size(); ++length)
        ExpectRefused(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)),
                      "cut to " + std::to_string(length));
}

// Changing any bit of a cipher block scrambles the whole plain block, here the one that holds the
// padding. The record and key are fixed, so the 128 outcomes are the same in each run.
TEST_F(CertificateFileTest, EveryBitFlippedInTheLastBlockIsRefused)
{
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const Bytes file = ReadBytes(path);
    for (std::size_t bit = 0; bit < 128; ++bit) {
        Bytes damaged = file;
        // Picks one bit of the 16 bytes at the end: bit 10 is byte 1 of the block with mask 4.
        damaged[file.size() - 16 + bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        ExpectRefused(damaged, "bit " + std::to_string(bit));
    }
}

// Mixes lengths that cannot be whole cipher blocks (1, 15, 100, 5000) with multiples of 16,
// including one and two full units. The length goes into the seed, so no two cases use the same
// one.
TEST_F(CertificateFileTest, RandomBytesAreRefused)
{
    for (const std::size_t length : {1, 15, 16, 32, 100, 160, 4096, 5000, 8192}) {
        for (std::uint32_t seed = 0; seed < 20; ++seed)
            ExpectRefused(test::PseudoRandomBytes(length, seed * 7919 + static_cast<std::uint32_t>(length)),
                          std::to_string(length) + " bytes, seed " + std::to_string(seed));
    }
}

// These inputs, apart from the empty file, are properly encrypted under the right key, so it is
// the content or the layout that must lead to the refusal.
TEST_F(CertificateFileTest, FilesThatDecryptButAreNotCertificatesAreRefused)
{
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    ExpectRefused(test::OpenSslEncrypt(key, text("not a certificate")), "short text");
    // Encrypting nothing still gives one block, made of padding alone; it decrypts to zero bytes,
    // which is not a record.
    ExpectRefused(test::OpenSslEncrypt(key, Bytes{}), "empty record");
    ExpectRefused(Bytes{}, "empty file");

    // A complete record is not enough: it must also end where the plain bytes end.
    Bytes trailing = Serialized(cert);
    trailing.push_back(0);
    ExpectRefused(test::OpenSslEncrypt(key, trailing), "a byte after the record");

    // Both halves are valid alone. Read as one unit, the padding of the first half lies in the
    // middle of the data, and the second half is chained to the block before it instead of
    // starting anew.
    Bytes twice = test::OpenSslEncrypt(key, Serialized(cert));
    // The copy is needed because a vector's insert may not take its range from the vector itself.
    const Bytes again = twice;
    twice.insert(twice.end(), again.begin(), again.end());
    ExpectRefused(twice, "two pieces in one unit");
}

// One changed key bit is enough, and the result is the same status as for a damaged file: the
// reader does not tell a wrong key from wrong bytes.
TEST_F(CertificateFileTest, AnotherKeyCannotReadIt)
{
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    AesKey other = key;
    other[0] ^= 1;
    const CertReadResult result = ReadCertificate(path, other);
    EXPECT_EQ(result.status, CertFileStatus::Damaged);
    EXPECT_EQ(result.certificate, CCertData{});
}

TEST_F(CertificateFileTest, MissingFilesAndFoldersAreNotOpened)
{
    EXPECT_EQ(ReadCertificate(dir / "missing.SVX", key).status, CertFileStatus::NotOpened);
    EXPECT_EQ(WriteCertificate(dir / "no-folder" / "x.SVX", cert, key), CertFileStatus::NotOpened);
    // The target here is an existing folder, which a certificate must not replace.
    EXPECT_EQ(WriteCertificate(dir.Path(), cert, key), CertFileStatus::NotOpened);
}

// On Linux a folder can be opened for reading and fails only at the read itself, which makes it a
// simple way to get ReadFailed instead of NotOpened.
TEST_F(CertificateFileTest, AFileThatCannotBeReadIsReportedAsSuch)
{
    std::filesystem::create_directory(dir / "folder.SVX");
    EXPECT_EQ(ReadCertificate(dir / "folder.SVX", key).status, CertFileStatus::ReadFailed);
}

TEST_F(CertificateFileTest, AnExistingFileIsReplaced)
{
    // Much longer than the certificate, so anything kept of the old content would follow the
    // record and make the read below fail.
    WriteBytes(path, Bytes(50000, 'z'));
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    EXPECT_EQ(ReadCertificate(path, key).certificate, cert);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// Makes writes beyond `bytes` fail (EFBIG) in this process until destroyed.
TEST_F(CertificateFileTest, AWriteThatFailsAfterOpeningLeavesNothingBehind)
{
    // Long enough for three units. The limit of 5000 bytes lies inside the second, so the file
    // opens and takes its first unit before a write fails.
    cert.comments = std::string(10000, 'x');
    CertFileStatus status;
    {
        // The block ends the limit before the next write, which has to succeed.
        test::FileSizeLimit limit(5000);
        status = WriteCertificate(path, cert, key);
    }
    EXPECT_EQ(status, CertFileStatus::WriteFailed);
    EXPECT_EQ(FilesIn(dir.Path()), 0u);

    // An earlier certificate of that name stays as it was.
    CCertData earlier = cert;
    // Short comments keep this certificate far below the limit; the failed attempt that follows
    // must neither change it nor leave a second file beside it.
    earlier.comments = "earlier";
    ASSERT_EQ(WriteCertificate(path, earlier, key), CertFileStatus::Ok);
    {
        test::FileSizeLimit limit(5000);
        status = WriteCertificate(path, cert, key);
    }
    EXPECT_EQ(status, CertFileStatus::WriteFailed);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
    EXPECT_EQ(ReadCertificate(path, key).certificate, earlier);
}

TEST_F(CertificateFileTest, AFileWhoseCipherRefusesLeavesNothingBehind)
{
    // Prepare is not called on this context, so EncryptPiece has no key to work with and refuses
    // the piece.
    CipherContext unprepared;
    {
        CFileEx file(kCertUnitSize);
        file.SetWriteCallback(EncryptPiece, &unprepared);
        ASSERT_TRUE(file.Open(path, CFile::OpenMode::WriteCreate));
        CArchive archive(file, CArchive::Mode::Store, kCertStoreBufferSize);
        cert.Store(archive);
        // The record is shorter than the archive's buffer, so nothing reaches the file, or the
        // cipher, until this flush. Closing the file afterwards must report the failure too and
        // drop what was opened.
        EXPECT_THROW(archive.Close(), ArchiveError);
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

// A successful Close is what keeps a file. One that is destroyed while still open is discarded,
// even though its writes succeeded.
TEST_F(CertificateFileTest, AFileLeftOpenIsNotKept)
{
    {
        CFileEx file(kCertUnitSize);
        ASSERT_TRUE(file.Open(path, CFile::OpenMode::WriteCreate));
        ASSERT_TRUE(file.Write("partial", 7));
    }
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

// Goes to CFileEx directly, without the archive that otherwise hands over pieces of the right
// size, so the file itself has to cut the 10000 bytes into pieces that the callbacks can encrypt
// and decrypt.
TEST_F(CertificateFileTest, OneLargeWriteIsSplitIntoReadableUnits)
{
    CipherContext encrypt, decrypt;
    encrypt.Prepare(CipherDirection::Encrypt, key);
    decrypt.Prepare(CipherDirection::Decrypt, key);
    const Bytes plain = test::PseudoRandomBytes(10000, 3);
    {
        CFileEx file(kCertUnitSize);
        file.SetWriteCallback(EncryptPiece, &encrypt);
        ASSERT_TRUE(file.Open(path, CFile::OpenMode::WriteCreate));
        ASSERT_TRUE(file.Write(plain.data(), plain.size()));
        ASSERT_TRUE(file.Close());
    }
    CFileEx file(kCertUnitSize);
    file.SetReadCallback(DecryptPiece, &decrypt);
    ASSERT_TRUE(file.Open(path, CFile::OpenMode::Read));
    Bytes back, unit(kCertUnitSize);
    // Read gives the number of plain bytes, 0 at the end and a negative value on failure; the
    // assertion stops the test before a negative count is used as a range. Asking for a whole unit
    // at a time lets each piece be decrypted by itself.
    for (std::ptrdiff_t n; (n = file.Read(unit.data(), unit.size())) != 0;) {
        ASSERT_GT(n, 0);
        back.insert(back.end(), unit.begin(), unit.begin() + n);
    }
    EXPECT_EQ(back, plain);
}

}  // namespace
}  // namespace stovix
