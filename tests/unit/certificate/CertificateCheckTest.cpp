/*
 * Checks what a reader gets from an encrypted certificate file: a verdict, a file status and, only
 * where allowed, the contents. Tests write a file with WriteCertificate or raw bytes, then pass it
 * to CheckCertificate with a fixed key, machine identity and current time, so nothing depends on
 * the clock or the real computer. Valid and expired certificates come back whole, while those of
 * another machine and unreadable files leave a default certificate. The last test covers the
 * messages for failed reads and writes.
 */
#include "OpenSslOracle.h"
#include "core/certificate/CertificateCheck.h"
#include "core/certificate/CertificateKey.h"
#include "core/strings/StringTable.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

const MachineIdentity kThisMachine = {"0a1b2c3d4e5f", "1234567", "Debian GNU/Linux 12 (bookworm)", "7.76 GB"};
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kNow = 1'700'000'000;  // November 2023

class CertificateCheckTest : public testing::Test {
protected:
    // The machine and the issue time are the only inputs that vary, so a changed verdict can come
    // only from them or from the file's bytes.
    CCertData Certificate(const MachineIdentity& machine, std::int64_t issued)
    {
        CertSystemFacts facts;
        facts.programName = "Stovix Pro 3.3 (Lite Edition)";
        facts.versionCode = -322;
        facts.machine = machine;
        facts.processorName = "AMD Ryzen 5 3600 6-Core Processor";
        facts.ownerName = "Ada Lovelace";
        CCertData cert;
        cert.FillFromSystem(facts, static_cast<std::time_t>(issued));
        cert.certifierName = "Grace Hopper";
        cert.certifierEmail = "grace@example.org";
        cert.comments = " Twelve hours, no errors.";
        return cert;
    }

    void WriteRaw(const std::string& bytes)
    {
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string ReadRaw() const { return test::ReadFile(path); }

    test::TempDir dir;
    std::filesystem::path path = dir / "PC.SVX";
    // Used for writing as well as checking, so a wrong key is never the reason for a failure in
    // these tests.
    AesKey key = CertificateKey(std::nullopt);
};

TEST_F(CertificateCheckTest, ACertificateOfThisComputerIsShownWhole)
{
    // Three days old, well within the month of validity.
    const CCertData cert = Certificate(kThisMachine, kNow - 3 * kDay);
    ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
    const CertificateCheck check = CheckCertificate(path, key, kThisMachine, kNow);
    EXPECT_EQ(check.verdict, CertificateVerdict::Valid);
    EXPECT_EQ(check.fileStatus, CertFileStatus::Ok);
    EXPECT_TRUE(check.Shown());
    EXPECT_EQ(check.certificate, cert);
}

TEST_F(CertificateCheckTest, ACertificateOfAnyOtherIdentityShowsNothing)
{
    struct Case {
        const char* name;
        // A pointer to member lets each case replace exactly one field of the identity, which
        // shows that a single difference is enough.
        std::string MachineIdentity::*field;
        std::string value;
    };
    // The comparison is exact: the same network address in capitals does not match, and an empty
    // one is not treated as a wildcard.
    const Case cases[] = {
        {"network address", &MachineIdentity::networkAddress, "0a1b2c3d4e60"},
        {"network address case", &MachineIdentity::networkAddress, "0A1B2C3D4E5F"},
        {"no network address", &MachineIdentity::networkAddress, ""},
        {"volume serial", &MachineIdentity::volumeSerial, "-2147483647"},
        {"operating system", &MachineIdentity::operatingSystem, "Debian GNU/Linux 13 (trixie)"},
        {"memory", &MachineIdentity::totalMemory, "15.5 GB"},
    };
    for (const Case& c : cases) {
        MachineIdentity other = kThisMachine;
        other.*c.field = c.value;
        // The file is intact and encrypted with the right key, so the verdict must be OtherMachine
        // and not Unreadable.
        ASSERT_EQ(WriteCertificate(path, Certificate(other, kNow - kDay), key), CertFileStatus::Ok);
        const CertificateCheck check = CheckCertificate(path, key, kThisMachine, kNow);
        EXPECT_EQ(check.verdict, CertificateVerdict::OtherMachine) << c.name;
        EXPECT_FALSE(check.Shown()) << c.name;
        // Equal to a default certificate, so a caller that ignores the verdict still has nothing
        // of the other machine's to display.
        EXPECT_EQ(check.certificate, CCertData{}) << c.name;
    }
}

TEST_F(CertificateCheckTest, ACertificateOlderThanAMonthIsShownAsExpired)
{
    // No calendar month has 40 days, so the first age is past the limit at any time of year. At
    // 400 days the year has changed as well, so comparing only months and days would not be
    // enough.
    for (const std::int64_t age : {40 * kDay, 400 * kDay}) {
        const CCertData cert = Certificate(kThisMachine, kNow - age);
        ASSERT_EQ(WriteCertificate(path, cert, key), CertFileStatus::Ok);
        const CertificateCheck check = CheckCertificate(path, key, kThisMachine, kNow);
        EXPECT_EQ(check.verdict, CertificateVerdict::Expired) << age;
        EXPECT_TRUE(check.Shown());
        EXPECT_EQ(check.certificate, cert);
    }
}

TEST_F(CertificateCheckTest, FilesThatAreNotWholeCertificatesShowNothing)
{
    ASSERT_EQ(WriteCertificate(path, Certificate(kThisMachine, kNow), key), CertFileStatus::Ok);
    const std::string good = ReadRaw();
    std::string flipped = good;
    // The third byte from the end lies in the last cipher block, the one that carries the padding.
    flipped[flipped.size() - 3] ^= 0x20;
    std::string firstBlock = good;
    // This change is far from the padding at the end, so the damage has to show when the record
    // itself is read.
    firstBlock[0] ^= 0x01;
    // 160 bytes are ten whole blocks, so the length alone gives no reason to refuse them.
    const test::Bytes random = test::PseudoRandomBytes(160, 7);
    // Correctly encrypted and padded with the right key, so decryption succeeds and only reading
    // the record can reject it.
    const test::Bytes text = test::OpenSslEncrypt(key, {'h', 'e', 'l', 'l', 'o'});

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different stages but must all report Damaged. Cutting 5 bytes leaves a
    // partial block, while cutting 16 keeps whole blocks and loses the padding. The empty file
    // matters because DecryptPiece accepts empty input with result 0, so the missing record has to
    // be noticed later.
    const Case cases[] = {
        {"empty", ""},
        {"truncated to a block", good.substr(0, 16)},
        {"truncated by a block", good.substr(0, good.size() - 16)},
        {"cut mid-block", good.substr(0, good.size() - 5)},
        {"bit flipped in the last block", flipped},
        {"bit flipped in the first block", firstBlock},
        {"random bytes", std::string(random.begin(), random.end())},
        {"encrypted text, not a record", std::string(text.begin(), text.end())},
        {"plain text", "This is not a certificate.\n"},
    };
    for (const Case& c : cases) {
        WriteRaw(c.bytes);
        const CertificateCheck check = CheckCertificate(path, key, kThisMachine, kNow);
        EXPECT_EQ(check.verdict, CertificateVerdict::Unreadable) << c.name;
        EXPECT_EQ(check.fileStatus, CertFileStatus::Damaged) << c.name;
        EXPECT_EQ(check.certificate, CCertData{}) << c.name;
    }

    EXPECT_EQ(CheckCertificate(dir / "missing.SVX", key, kThisMachine, kNow).fileStatus, CertFileStatus::NotOpened);
    // On Linux a folder can be opened for reading but reading from it fails, which gives
    // ReadFailed, whereas the missing file gives NotOpened.
    std::filesystem::create_directory(dir / "folder.SVX");
    const CertificateCheck folder = CheckCertificate(dir / "folder.SVX", key, kThisMachine, kNow);
    EXPECT_EQ(folder.verdict, CertificateVerdict::Unreadable);
    EXPECT_EQ(folder.fileStatus, CertFileStatus::ReadFailed);
}

TEST(CertificateMessagesTest, EveryFailureNamesTheFileAndSaysWhatHappened)
{
    const std::string file = "/home/ada/PC.SVX";
    for (const CertFileStatus status :
         {CertFileStatus::NotOpened, CertFileStatus::ReadFailed, CertFileStatus::Damaged}) {
        const std::string text = CertificateReadFailureText(status, file);
        EXPECT_NE(text.find(file), std::string::npos) << text;
    }
    // The wording must tell the causes apart, not just name the file.
    EXPECT_NE(CertificateReadFailureText(CertFileStatus::Damaged, file).find("damaged"), std::string::npos);
    EXPECT_NE(CertificateReadFailureText(CertFileStatus::NotOpened, file).find("opened"), std::string::npos);

    // A file that could not be created: string 6011 as it stands.
    EXPECT_EQ(CertificateWriteFailureText(CertFileStatus::NotOpened, file), LoadString(ids::kCertificateWriteFailed));
    // Opened but not completed: string 6011, then what happened.
    const std::string failed = CertificateWriteFailureText(CertFileStatus::WriteFailed, file);
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the string from the table.
    EXPECT_EQ(failed.rfind(LoadString(ids::kCertificateWriteFailed), 0), 0u) << failed;
    EXPECT_NE(failed.find(file), std::string::npos) << failed;
    EXPECT_NE(failed.find("No certificate was saved"), std::string::npos) << failed;
}

}  // namespace
}  // namespace stovix
