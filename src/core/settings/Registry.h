#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace stovix {

// A registry key remembered by path. No key is held open: every operation opens the remembered
// sub-key, does one thing and is done with it.
//
// Writes reach the store in memory at once and its file when the key is closed (or at once when
// LazyWrite is false), as the registry itself writes its files lazily.
class CRegistry {
public:
    // Longest string a value may hold, without its NUL; reads use a buffer one byte longer.
    static constexpr std::size_t kMaxString = 254;

    explicit CRegistry(RegistryStore& store);
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // An empty path forgets the sub-key and succeeds. `create` creates the key when missing;
    // without it the key must exist. On success the path becomes SubKey.
    bool Open(std::string_view subKey, bool create);

    // The value's type, or 0 when the key or the value is missing.
    std::uint32_t GetValueType(std::string_view name);

    // A REG_SZ or REG_EXPAND_SZ value of at most kMaxString characters, else `defaultValue`.
    std::string ReadString(std::string_view name, const std::string& defaultValue);
    // A value of exactly 4 bytes as a little-endian number, whatever its type; else `defaultValue`.
    std::int32_t ReadNumber(std::string_view name, std::int32_t defaultValue);

    // Sets a REG_SZ value; a text longer than kMaxString is not written (false).
    bool WriteString(std::string_view name, const std::string& text);
    // Sets a 4-byte REG_BINARY value.
    bool WriteNumber(std::string_view name, std::int32_t value);

    // Forgets the sub-key and resets RootKey and LazyWrite. Writes what is pending to the store's
    // file; false when that failed (the writes stay pending in the store).
    bool Close();

    RegResult Status = RegResult::Ok;  // result of the last open or query
    std::string RootKey = std::string(kHkeyCurrentUser);
    bool LazyWrite = true;  // false: flush after every write
    std::string SubKey;

private:
    std::string KeyPath() const;
    bool Query(std::string_view name, RegValue& value);
    bool Write(std::string_view name, const RegValue& value);

    RegistryStore& m_store;
};

}  // namespace stovix
