/*
 * Tests the four texts that identify a machine, from their sources to their comparison. The volume
 * serial comes from the digits of a UUID, the network address from a folder like /sys/class/net,
 * and the operating system and memory from ProcessorInfo; SameMachine compares them with those in
 * a certificate. Parsers run on made-up input, while the queries of the real machine are checked
 * for form and repeatability, since their values are not known here. The owner's name from passwd
 * text is tested too, though it plays no part in the comparison.
 */
#include "core/certificate/CertData.h"
#include "core/certificate/MachineIdentity.h"
#include "core/cpu/ProcessorInfo.h"
#include "platform/SystemIdentity.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// From 2147483648 on, 4294967296 is subtracted: 0xABCD1234 is 2882343476, which gives -1412623820.
// The cases stand on both sides of that change of sign.
TEST(VolumeSerialText, IsTheSerialAsASigned32BitNumber)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0u, "0"},
        {1u, "1"},
        {2147483647u, "2147483647"},
        {2147483648u, "-2147483648"},
        {2147483649u, "-2147483647"},
        {0xFFFFFFFFu, "-1"},
        {0xABCD1234u, "-1412623820"},
    };
    for (const auto& [serial, text] : cases)
        EXPECT_EQ(VolumeSerialText(serial), text) << serial;
}

// Dashes are skipped and do not end the count: ABCD-1234 has exactly eight digits. With fewer than
// eight, as in 1234-567, there is no serial rather than a shorter one.
TEST(SerialFromUuidText, TakesTheLastEightHexDigits)
{
    using identity::SerialFromUuidText;
    EXPECT_EQ(SerialFromUuidText("ABCD-1234"), 0xABCD1234u);                             // FAT
    EXPECT_EQ(SerialFromUuidText("0123456789ABCDEF"), 0x89ABCDEFu);                      // NTFS
    EXPECT_EQ(SerialFromUuidText("3e6be9de-8139-11d1-9106-a43f08d823a6"), 0x08d823a6u);  // ext4
    EXPECT_EQ(SerialFromUuidText("1234-567"), std::nullopt);
    EXPECT_EQ(SerialFromUuidText(""), std::nullopt);
}

// A folder laid out like /sys/class/net.
class NetClassFolder : public testing::Test {
protected:
    // The entry `device` is what marks an interface as physical; virtual ones such as lo have only
    // the address. The address file ends with a line feed, as in sysfs, so reading has to cope
    // with it.
    void AddInterface(const std::string& name, const std::string& address, bool physical)
    {
        const auto folder = dir / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "address") << address << "\n";
        if (physical)
            std::filesystem::create_directory(folder / "device");
    }

    // Without a query for the permanent address, the address files decide.
    std::string First(const identity::PermanentAddressQuery& permanent = {})
    {
        return identity::FirstPhysicalAddress(dir.Path(), permanent);
    }

    test::TempDir dir;
};

// docker0 sorts first but has no device. Of the two physical ones, enp3s0 comes before wlp2s0 by
// name although it was added later, so the order of creation does not matter. The result is in
// lower case without colons.
TEST_F(NetClassFolder, TakesTheFirstPhysicalInterfaceByName)
{
    AddInterface("lo", "00:00:00:00:00:00", false);
    AddInterface("docker0", "02:42:ac:11:00:01", false);
    AddInterface("wlp2s0", "a4:5e:60:01:02:03", true);
    AddInterface("enp3s0", "D0:50:99:AB:CD:EF", true);
    EXPECT_EQ(First(), "d05099abcdef");
}

// The names sort the unusable addresses before the good one, so each has to be passed over: all
// zero, twenty bytes long as on InfiniBand, and not an address at all.
TEST_F(NetClassFolder, SkipsAddressesThatAreZeroOrNotSixBytes)
{
    AddInterface("a0", "00:00:00:00:00:00", true);
    AddInterface("b0", "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0a:0b:0c", true);
    AddInterface("c0", "garbage", true);
    AddInterface("d0", "12:34:56:78:9a:bc", true);
    EXPECT_EQ(First(), "123456789abc");
}

// The address in the folder can be changed by software, as on wireless adapters that randomize it,
// and would make the same machine look like another. It is used only if the query has no permanent
// address to offer.
TEST_F(NetClassFolder, PrefersThePermanentAddress)
{
    AddInterface("wlan0", "6a:11:22:33:44:55", true);  // randomised
    const auto permanent = [](const std::string& name) -> std::optional<identity::HardwareAddress> {
        if (name == "wlan0")
            return identity::HardwareAddress{0x00, 0x1b, 0x21, 0xaa, 0xbb, 0xcc};
        return std::nullopt;
    };
    EXPECT_EQ(First(permanent), "001b21aabbcc");
    EXPECT_EQ(First([](const std::string&) { return std::nullopt; }), "6a1122334455");
}

// The result is an empty text for an empty folder, for virtual interfaces alone and for a folder
// that does not exist.
TEST_F(NetClassFolder, EmptyWithoutAPhysicalInterface)
{
    EXPECT_EQ(First(), "");
    AddInterface("lo", "00:00:00:00:00:00", false);
    AddInterface("veth1", "02:42:ac:11:00:01", false);
    EXPECT_EQ(First(), "");
    EXPECT_EQ(identity::FirstPhysicalAddress(dir / "missing", {}), "");
}

// The name is the part of the fifth field before the first comma, without the spaces around it;
// bytes outside ASCII pass through unchanged. An unknown uid, an empty comment and an incomplete
// line all give an empty text.
TEST(OwnerNameFromPasswd, TheFirstFieldOfTheAccountsCommentTrimmed)
{
    const std::string passwd =
        "root:x:0:0:root:/root:/bin/bash\n"
        "juergen:x:1000:1000: J\xc3\xbcrgen Tester ,Room 1,,:/home/j:/bin/sh\n"
        "nocomment:x:1001:1001::/home/n:/bin/sh\n"
        "short:x:1002\n"
        "uid10:x:10:10:Ten:/:/bin/false\n"
        "last:x:1003:1003:Last Line:/home/l:/bin/sh";
    const struct {
        std::uint32_t uid;
        const char* name;
    } cases[] = {
        {0, "root"},
        {1000, "J\xc3\xbcrgen Tester"},
        {1001, ""},           // no comment
        {1002, ""},           // a line cut short is no account
        {1, ""},              // the uid must match whole, not as the start of 10 or 1000
        {1003, "Last Line"},  // no line end after the last line
        {4242, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identity::OwnerNameFromPasswd(passwd, c.uid), c.name) << c.uid;
}

// The address takes twelve digits and a terminating zero, so 13 bytes is the smallest buffer
// accepted.
TEST(ReadNetworkAddress, RefusesBuffersOfTwelveBytesOrLessWithoutWriting)
{
    char buffer[13];
    // The filling shows whether a refused call wrote anything.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_FALSE(identity::ReadNetworkAddress(buffer, 12));
    EXPECT_FALSE(identity::ReadNetworkAddress(buffer, 0));
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](char c) { return c == '#'; }));

    // A machine without a physical adapter has no address to read, so the form of the result is
    // checked only on success.
    if (identity::ReadNetworkAddress(buffer, sizeof buffer)) {
        EXPECT_EQ(std::strlen(buffer), 12u);
        EXPECT_EQ(std::string(buffer).find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(MachineIdentity, TheSameAtEveryQuery)
{
    // Both start out equal, so the comparison also holds on a machine where the serial cannot be
    // read, provided that a failed call leaves the same value in both.
    std::uint32_t first = 0, second = 0;
    const bool read = identity::ReadVolumeSerial(first);
    EXPECT_EQ(identity::ReadVolumeSerial(second), read);
    EXPECT_EQ(first, second);

    // Filled with zeros so that they are terminated strings for the comparison below even if no
    // address is read.
    char a[13] = {}, b[13] = {};
    EXPECT_EQ(identity::ReadNetworkAddress(a, sizeof a), identity::ReadNetworkAddress(b, sizeof b));
    EXPECT_STREQ(a, b);
}

// The network address and volume serial are kept from TakeMachineIdentity, and taking them again
// gives the same. The operating system and memory are looked up in ProcessorInfo at each call, so
// a change there shows at once.
TEST(MachineIdentity, TakesItsTextsOnceAndTheRestFromProcessorInfo)
{
    TakeMachineIdentity();
    const MachineIdentity taken = CurrentMachineIdentity(TheProcessorInfo());
    EXPECT_FALSE(taken.volumeSerial.empty());
    EXPECT_TRUE(taken.networkAddress.empty() || taken.networkAddress.size() == 12);
    TakeMachineIdentity();
    EXPECT_EQ(CurrentMachineIdentity(TheProcessorInfo()), taken);

    ProcessorInfo& info = TheProcessorInfo();
    // TheProcessorInfo gives access to an object shared with other code, so its content is put
    // back before the checks below, and a failed one can't leave the made-up values behind.
    const ProcessorInfo saved = info;
    info.operatingSystem = "Some OS 1.0";
    info.totalMemory = "512 MB";
    const MachineIdentity now = CurrentMachineIdentity(TheProcessorInfo());
    info = saved;
    EXPECT_EQ(now.networkAddress, taken.networkAddress);
    EXPECT_EQ(now.volumeSerial, taken.volumeSerial);
    EXPECT_EQ(now.operatingSystem, "Some OS 1.0");
    EXPECT_EQ(now.totalMemory, "512 MB");
}

// The certificate names another program, processor and owner and still belongs to this machine:
// those fields are not compared.
TEST(SameMachine, ComparesTheFourTextsExactly)
{
    const MachineIdentity running = {"0a1b2c3d4e5f", "-2147483647", "Linux 6.1", "7.76 GB"};
    CCertData cert;
    cert.networkAddress = running.networkAddress;
    cert.volumeSerial = running.volumeSerial;
    cert.operatingSystem = running.operatingSystem;
    cert.totalMemory = running.totalMemory;
    cert.programName = "another program";
    cert.processorName = "another processor";
    cert.ownerName = "someone else";
    EXPECT_TRUE(SameMachine(cert, running));

    struct Change {
        const char* name;
        std::string CCertData::*field;
        std::string value;
    };
    // Each row spoils one field of a matching record. The texts are compared as they stand: a
    // change of case or a space at the end is a difference, and so is 2147483649, although it has
    // the same 32 bits as -2147483647.
    const Change changes[] = {
        {"network address", &CCertData::networkAddress, "0A1B2C3D4E5F"},
        {"no network address", &CCertData::networkAddress, ""},
        {"volume serial", &CCertData::volumeSerial, "2147483649"},
        {"operating system", &CCertData::operatingSystem, "Linux 6.2"},
        {"total memory", &CCertData::totalMemory, "7.76 GB "},
    };
    for (const Change& change : changes) {
        CCertData other = cert;
        other.*change.field = change.value;
        EXPECT_FALSE(SameMachine(other, running)) << change.name;
    }

    // Two empty addresses match, so a machine without an adapter recognizes its own certificates
    // by the other three texts.
    MachineIdentity noAdapter = running;
    noAdapter.networkAddress.clear();
    cert.networkAddress.clear();
    EXPECT_TRUE(SameMachine(cert, noAdapter));
}

}  // namespace
}  // namespace stovix
