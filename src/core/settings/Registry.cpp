/*
 * Gives typed access to registry values held in a RegistryStore. Open fixes the subkey below
 * RootKey, reads and writes build the full path from both, and Status keeps the outcome of the
 * store calls that set it. With LazyWrite on, changes reach the store's file only at Close, which
 * the destructor also calls.
 */
#include "core/settings/Registry.h"

#include <algorithm>

namespace stovix {

CRegistry::CRegistry(RegistryStore& store) : m_store(store) {}

CRegistry::~CRegistry()
{
    Close();
}

bool CRegistry::Open(std::string_view subKey, bool create)
{
    // An empty subkey selects the root key itself, without asking the store.
    if (subKey.empty()) {
        SubKey.clear();
        return true;
    }
    const std::string path = RootKey + "\\" + std::string(subKey);
    Status = create ? m_store.CreateKey(path) : m_store.OpenKey(path, false);
    if (Status != RegResult::Ok)
        return false;
    // Set only after success, so a failed Open leaves the earlier subkey selected.
    SubKey = std::string(subKey);
    if (!LazyWrite)
        m_store.Flush();
    return true;
}

std::uint32_t CRegistry::GetValueType(std::string_view name)
{
    RegValue value;
    return Query(name, value) ? value.type : kRegNone;
}

std::string CRegistry::ReadString(std::string_view name, const std::string& defaultValue)
{
    RegValue value;
    if (!Query(name, value) || (value.type != kRegSz && value.type != kRegExpandSz))
        return defaultValue;
    // Room for 255 characters and the NUL: 256 bytes pass, 257 are refused.
    if (value.data.size() > kMaxString + 1) {
        Status = RegResult::MoreData;
        return defaultValue;
    }
    // Text ends at the first NUL, or at the end of the data when there is none.
    const auto end = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
    std::string text(value.data.begin(), end);
    if (text.size() > kMaxString) {
        Status = RegResult::MoreData;  // 255 characters and no room left for the NUL
        return defaultValue;
    }
    return text;
}

std::int32_t CRegistry::ReadNumber(std::string_view name, std::int32_t defaultValue)
{
    RegValue value;
    if (!Query(name, value))
        return defaultValue;
    if (value.data.size() > 4) {
        Status = RegResult::MoreData;
        return defaultValue;
    }
    // The type is not checked, only the length: any value of exactly four bytes is read as a
    // number.
    if (value.data.size() < 4)
        return defaultValue;  // never written by this program: not taken as a number
    // Lowest byte first. The top byte is cast before its shift so that it cannot run into the sign
    // bit of an int.
    const std::uint32_t bits = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                               (static_cast<std::uint32_t>(value.data[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

bool CRegistry::WriteString(std::string_view name, const std::string& text)
{
    // The same limit as in ReadString, so whatever is written here can be read back.
    if (text.size() > kMaxString)
        return false;
    RegValue value{kRegSz, {text.begin(), text.end()}};
    value.data.push_back(0);
    return Write(name, value);
}

bool CRegistry::WriteNumber(std::string_view name, std::int32_t number)
{
    const auto bits = static_cast<std::uint32_t>(number);
    // Stored as four raw bytes, lowest first: 25 becomes 19 00 00 00 in hexadecimal, and -322
    // becomes BE FE FF FF.
    RegValue value{kRegBinary,
                   {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                    static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}};
    return Write(name, value);
}

// Also resets RootKey and LazyWrite, so a caller that reuses the object must set them again before
// Open.
bool CRegistry::Close()
{
    SubKey.clear();
    RootKey = std::string(kHkeyCurrentUser);
    LazyWrite = true;
    return m_store.Flush() == RegResult::Ok;
}

std::string CRegistry::KeyPath() const
{
    return SubKey.empty() ? RootKey : RootKey + "\\" + SubKey;
}

bool CRegistry::Query(std::string_view name, RegValue& value)
{
    Status = m_store.OpenKey(KeyPath(), false);
    if (Status != RegResult::Ok)
        return false;
    Status = m_store.QueryValue(KeyPath(), name, value);
    return Status == RegResult::Ok;
}

bool CRegistry::Write(std::string_view name, const RegValue& value)
{
    Status = m_store.OpenKey(KeyPath(), true);
    if (Status != RegResult::Ok)
        return false;
    if (m_store.SetValue(KeyPath(), name, value) != RegResult::Ok)
        return false;
    // With LazyWrite on, true means only that the store took the value; a failure to write the
    // file shows at Close.
    return LazyWrite || m_store.Flush() == RegResult::Ok;
}

}  // namespace stovix
