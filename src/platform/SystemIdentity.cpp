/*
 * Derives three facts about the machine and its user: a number for the root file system, a network
 * hardware address and the account's full name. Each has a preferred source and a fallback: the
 * device's UUID link before the file system id, the permanent address before the current one,
 * /etc/passwd before the C library's account lookup. The parsing is kept apart from the system
 * calls, so it also works on text and folders the caller supplies. Nothing is cached, so each call
 * asks the system again.
 */
#include "platform/SystemIdentity.h"

#include "platform/File.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace stovix::identity {
namespace {

// The full name in an account's comment: its first comma-separated field, without surrounding blanks.
std::string FullName(std::string_view comment)
{
    // Without a comma find gives npos, and substr then takes the whole comment.
    const std::string_view name = comment.substr(0, comment.find(','));
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = name.find_last_not_of(" \t");
    return std::string(name.substr(first, last - first + 1));
}

// The value of one hex digit in either case, or -1, which callers use as the test for "not a hex
// digit".
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The serial from the UUID link of the block device that holds `root`.
std::optional<std::uint32_t> SerialFromDeviceUuid(const struct stat& root)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/dev/disk/by-uuid", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat device {};
        // stat follows the link to the device node, whose st_rdev is the device it stands for; the
        // root folder's st_dev is the device it lies on. Where they are equal, the link's name is
        // the UUID. File systems such as btrfs report a device number of their own, so no link
        // matches and the caller falls back.
        if (::stat(it->path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == root.st_dev)
            return SerialFromUuidText(it->path().filename().string());
    }
    return std::nullopt;
}

std::optional<std::uint32_t> SerialFromFileSystemId()
{
    struct statfs fs {};
    if (::statfs("/", &fs) != 0)
        return std::nullopt;
    int words[2];
    static_assert(sizeof words == sizeof fs.f_fsid);
    // The id's members are not portably accessible, so its bytes are copied out. The two halves
    // are folded by XOR: 0x12345678 and 0x0000FFFF give 0x1234A987. Zero counts as no id.
    std::memcpy(words, &fs.f_fsid, sizeof words);
    const auto serial = static_cast<std::uint32_t>(words[0]) ^ static_cast<std::uint32_t>(words[1]);
    if (serial == 0)
        return std::nullopt;
    return serial;
}

// Accepts exactly six two-digit hex pairs joined by colons, with trailing white space allowed.
// Longer addresses, such as InfiniBand's, are refused by the final length check.
std::optional<HardwareAddress> ParseAddress(const std::string& text)
{
    HardwareAddress address{};
    std::size_t i = 0;
    for (std::size_t byte = 0; byte < address.size(); ++byte) {
        if (byte > 0) {
            if (i >= text.size() || text[i] != ':')
                return std::nullopt;
            ++i;
        }
        if (i + 2 > text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0)
            return std::nullopt;
        // The first digit is the high half: "1a" gives 1 * 16 + 10 = 26.
        address[byte] = static_cast<std::uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
        i += 2;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i != text.size())
        return std::nullopt;
    return address;
}

bool IsZero(const HardwareAddress& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

std::string HexText(const HardwareAddress& address)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : address) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

}  // namespace

std::optional<std::uint32_t> SerialFromUuidText(std::string_view uuid)
{
    std::string digits;
    // Separators are skipped, so the grouping of the UUID does not matter.
    for (const char c : uuid)
        if (HexValue(c) >= 0)
            digits += c;
    if (digits.size() < 8)
        return std::nullopt;
    std::uint32_t serial = 0;
    // Each step moves the earlier digits up four bits, and eight digits fill the 32 bits exactly.
    // With the 32 digits of a full UUID the loop starts at index 24.
    for (std::size_t i = digits.size() - 8; i < digits.size(); ++i)
        serial = (serial << 4) | static_cast<std::uint32_t>(HexValue(digits[i]));
    return serial;
}

bool ReadVolumeSerial(std::uint32_t& serial)
{
    struct stat root {};
    std::optional<std::uint32_t> found;
    if (::stat("/", &root) == 0)
        found = SerialFromDeviceUuid(root);
    // Reached when no link matches the root device, and also when the matching name has fewer than
    // eight hex digits.
    if (!found)
        found = SerialFromFileSystemId();
    if (!found)
        return false;
    serial = *found;
    return true;
}

std::optional<HardwareAddress> PermanentAddress(const std::string& interfaceName)
{
    // A name shorter than IFNAMSIZ leaves at least one zero byte of the cleared ifreq as its
    // terminator.
    if (interfaceName.empty() || interfaceName.size() >= IFNAMSIZ)
        return std::nullopt;
    // The query goes to the interface, not the socket: a local socket carries it as well as an
    // Internet one, and it is the only kind the burn-in service's sandbox may open.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    constexpr std::size_t kRoom = 32;
    // The request is a header followed directly by room for the address, so both share one buffer,
    // aligned for the header.
    alignas(ethtool_perm_addr) unsigned char request[sizeof(ethtool_perm_addr) + kRoom] = {};
    auto* header = reinterpret_cast<ethtool_perm_addr*>(request);
    header->cmd = ETHTOOL_GPERMADDR;
    // On the way in, size is the room available; the kernel writes back the address length, which
    // must be 6 to fit HardwareAddress.
    header->size = kRoom;
    ifreq ifr{};
    std::memcpy(ifr.ifr_name, interfaceName.c_str(), interfaceName.size());
    ifr.ifr_data = reinterpret_cast<char*>(request);
    const int rc = ::ioctl(fd, SIOCETHTOOL, &ifr);
    ::close(fd);
    if (rc != 0 || header->size != 6)
        return std::nullopt;
    HardwareAddress address{};
    std::memcpy(address.data(), request + sizeof(ethtool_perm_addr), address.size());
    // An address of zeros counts as not told, so FirstPhysicalAddress uses the current one
    // instead.
    if (IsZero(address))
        return std::nullopt;
    return address;
}

std::string FirstPhysicalAddress(const std::filesystem::path& netClassFolder, const PermanentAddressQuery& permanent)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(netClassFolder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the same interface win on every call while the
    // set of names stays the same.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::filesystem::path folder = netClassFolder / name;
        if (!std::filesystem::exists(folder / "device", ec))
            continue;
        std::ifstream file(folder / "address");
        std::string text;
        if (!std::getline(file, text))
            continue;
        const std::optional<HardwareAddress> current = ParseAddress(text);
        // The current address must be usable even when a permanent one exists: an interface that
        // fails here is passed over before the query is made.
        if (!current || IsZero(*current))
            continue;
        // An empty function means no query, and the current address is used.
        if (permanent)
            if (const std::optional<HardwareAddress> burnt = permanent(name))
                return HexText(*burnt);
        return HexText(*current);
    }
    return {};
}

bool ReadNetworkAddress(char* buffer, std::size_t size)
{
    // Twelve digits and the terminator need 13 bytes.
    if (buffer == nullptr || size <= 12)
        return false;
    const std::string address = FirstPhysicalAddress("/sys/class/net", PermanentAddress);
    if (address.size() != 12)
        return false;
    std::memcpy(buffer, address.c_str(), address.size() + 1);
    return true;
}

// Walks the text line by line and stops at the first line with the wanted uid, even if its comment
// holds no name. For uid 1001, "guest:x:1001:1001:Guest User,,,:/home/guest:/bin/sh" gives "Guest
// User".
std::string OwnerNameFromPasswd(std::string_view passwd, std::uint32_t uid)
{
    const std::string wanted = std::to_string(uid);
    std::size_t start = 0;
    while (start < passwd.size()) {
        std::size_t end = passwd.find('\n', start);
        if (end == std::string_view::npos)
            end = passwd.size();
        const std::string_view line = passwd.substr(start, end - start);
        start = end + 1;
        // name:password:uid:gid:comment:home:shell
        std::string_view fields[5];
        std::size_t from = 0;
        std::size_t count = 0;
        // A field counts once a colon ends it, so lines with fewer than five colons are skipped.
        for (; count < 5; ++count) {
            const std::size_t colon = line.find(':', from);
            if (colon == std::string_view::npos)
                break;
            fields[count] = line.substr(from, colon - from);
            from = colon + 1;
        }
        // The uid is compared as text, so one written with leading zeros does not match.
        if (count == 5 && fields[2] == wanted)
            return FullName(fields[4]);
    }
    return {};
}

std::string ReadOwnerName()
{
    const uid_t uid = ::getuid();
    if (const std::optional<std::string> passwd = ReadFileText("/etc/passwd"))
        if (std::string name = OwnerNameFromPasswd(*passwd, uid); !name.empty())
            return name;
    // A statically linked program (the command line is one) has no program interpreter. Its C
    // library would load the system's name-service modules for an account that /etc/passwd does
    // not hold, and those crash a static program: such an account has no name there.
    if (::getauxval(AT_BASE) == 0)
        return {};
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to suggest, hence the fixed size.
    std::vector<char> storage(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account is reported as success with a null result, so both are checked.
    if (::getpwuid_r(uid, &entry, storage.data(), storage.size(), &found) != 0 || found == nullptr ||
        found->pw_gecos == nullptr)
        return {};
    // pw_gecos points into storage, so the name is returned as a copy that outlives it.
    return FullName(found->pw_gecos);
}

}  // namespace stovix::identity
