#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stovix::identity {

// A 32-bit number that identifies the root file system and stays the same across starts: from
// the UUID of the device mounted at / (/dev/disk/by-uuid), else from the file system id that
// statfs gives (derived from the UUID for ext4 and btrfs). False when neither can be had.
bool ReadVolumeSerial(std::uint32_t& serial);

// Writes the hardware address of the first physical network interface as 12 lower-case hex
// digits and a terminator. False, writing nothing, when `size` is 12 or less or when there is
// no such interface.
bool ReadNetworkAddress(char* buffer, std::size_t size);

// The current user's full name (the first field of the account's comment), empty when unknown.
std::string ReadOwnerName();

// The pieces of the queries above, for tests.

// The full name of account `uid` in a text laid out like /etc/passwd (the first field of its
// comment, trimmed); empty when the account is not there or its comment names no one.
std::string OwnerNameFromPasswd(std::string_view passwd, std::uint32_t uid);

// The last eight hex digits of a file-system UUID text as a number: "ABCD-1234" (FAT) gives
// 0xABCD1234, an NTFS serial its low 32 bits. Nothing when it has fewer than eight hex digits.
std::optional<std::uint32_t> SerialFromUuidText(std::string_view uuid);

using HardwareAddress = std::array<std::uint8_t, 6>;
// The interface's permanent (burnt-in) address, when the driver tells it.
using PermanentAddressQuery = std::function<std::optional<HardwareAddress>(const std::string& name)>;

// The permanent address by the ethtool request; nothing when the driver does not tell it.
std::optional<HardwareAddress> PermanentAddress(const std::string& interfaceName);

// In a folder laid out like /sys/class/net: of the interfaces with a "device" entry (physical
// ones), in name order, the first with a 6-byte address other than zero, as 12 lower-case hex
// digits. Its permanent address is preferred to the current one (which may be randomised).
// Empty when there is none.
std::string FirstPhysicalAddress(const std::filesystem::path& netClassFolder, const PermanentAddressQuery& permanent);

}  // namespace stovix::identity
