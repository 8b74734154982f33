#pragma once

#include "platform/RegDocument.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stovix {

// Results of registry operations, by their Win32 numbers.
enum class RegResult : std::int32_t {
    Ok = 0,
    NotFound = 2,      // no such key or value
    PathNotFound = 3,  // the store's folder cannot be reached
    AccessDenied = 5,
    WriteFault = 29,
    ReadFault = 30,  // the store file exists but cannot be read
    DiskFull = 112,
    MoreData = 234,  // the value is larger than the reader's buffer
};

// The root key every path starts with.
inline constexpr std::string_view kHkeyCurrentUser = "HKEY_CURRENT_USER";

// The current user's registry: the file "registry.reg" in a folder, in the registry editor's
// export format (see RegDocument). The file is read at first use; writes are kept in memory until
// Flush, which reads the file again, applies them on top (so what another program wrote in the
// meantime stays), writes a temporary file, syncs it and renames it over the old one. A reader
// therefore always finds either the old file or the new one, whenever the writer stops.
//
// A file that exists but cannot be read is never replaced: every write is refused instead.
// Key paths are full ("HKEY_CURRENT_USER\Software\...").
class RegistryStore {
public:
    static constexpr const char* kFileName = "registry.reg";

    explicit RegistryStore(std::filesystem::path folder);
    virtual ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The user's own store, in paths::ConfigFolder().
    static std::filesystem::path UserFolder();

    const std::filesystem::path& FilePath() const { return m_file; }

    // NotFound when the key does not exist; with `forWrite`, also whether the store can be written.
    virtual RegResult OpenKey(std::string_view key, bool forWrite);
    // Creates the key when missing (written by the next Flush); fails when the store cannot be written.
    virtual RegResult CreateKey(std::string_view key);
    // The value, or NotFound.
    virtual RegResult QueryValue(std::string_view key, std::string_view name, RegValue& value);
    // Sets the value in memory; Flush writes it.
    virtual RegResult SetValue(std::string_view key, std::string_view name, const RegValue& value);
    // Writes every change made since the last Flush. Ok when there was nothing to write.
    virtual RegResult Flush();

    bool HasPendingWrites() const { return !m_pending.empty(); }
    std::vector<std::string> ValueNames(std::string_view key);

private:
    struct PendingWrite {
        std::string key;
        std::optional<std::string> name;  // none: create the key
        RegValue value;
    };

    void Load();
    RegResult CheckWritable();
    void Apply(RegDocument& doc, const PendingWrite& write) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    bool m_loaded = false;
    RegResult m_readResult = RegResult::Ok;
    RegDocument m_doc;
    std::vector<PendingWrite> m_pending;
};

}  // namespace stovix
