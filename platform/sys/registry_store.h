// The SQLite side of the registry: one database file, a pool of connections over it, and the
// operations on keys and values, each a single statement or a single write transaction
// (registry_store.cpp). Connections and statements are in registry_connection.h, the schema and
// the store's location in registry_schema.cpp. Handles, access masks and the Windows buffer rules
// live in registry.cpp.
//
// Layout (schema version 1, kept in PRAGMA user_version):
//   keys(id, parent, path, name, fold, readable)  path is the folded full path ("software\corp"),
//                                                  the root is row 1 with the empty path
//   reg_values(key_id, fold, name, type, data)     one row per value
// Names are kept as first written (name) and compared folded to lower case (fold). Key ids are
// never reused, so a handle to a deleted key stays deleted even when the path is created again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/win_types.h"

namespace plat::registry_detail {

// A key name component or a value name, validated, in UTF-8 as written and folded.
struct Name {
    std::string text;
    std::string fold;
};

// Splits a subkey argument ("a\b\c") into validated components. Empty text gives no
// components (the key itself). Empty components, names over 255 characters and broken UTF-16
// answer ERROR_INVALID_PARAMETER.
LSTATUS ParseKeyPath(std::u16string_view subKey, std::vector<Name>& parts);
// A value name (empty: the default value). Over 16383 characters or broken UTF-16 is invalid.
LSTATUS ParseValueName(std::u16string_view valueName, Name& name);

// A key row as a handle remembers it.
struct KeyRow {
    std::int64_t id = 0;
    std::string path;  // folded full path, empty for the root
};
inline constexpr std::int64_t kRootKeyId = 1;

struct ValueData {
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
};

class Connection;

class RegistryStore {
public:
    explicit RegistryStore(std::string path);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& path() const { return path_; }

    // `checkRead`: answer ERROR_ACCESS_DENIED when the key found is read-protected.
    LSTATUS OpenKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead, KeyRow& out);
    LSTATUS CreateKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead, KeyRow& out,
                      bool& created);
    LSTATUS QueryValue(const KeyRow& key, const Name& value, bool checkRead, ValueData& out);
    // Opens `parts` below `base` and reads the value in one statement (RegGetString's path).
    LSTATUS QueryValueAt(const KeyRow& base, const std::vector<Name>& parts, const Name& value,
                         bool checkRead, ValueData& out);
    // Creates `createParts` below `key` first when given (one transaction for both).
    LSTATUS SetValue(const KeyRow& key, const std::vector<Name>& createParts, const Name& value, DWORD type,
                     const std::uint8_t* data, std::size_t size);
    LSTATUS DeleteValue(const KeyRow& key, const Name& value);
    // Deletes `parts` below `key` with everything under it; no parts: everything under `key`.
    LSTATUS DeleteTree(const KeyRow& key, const std::vector<Name>& parts);
    LSTATUS EnumKey(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name);
    LSTATUS EnumValue(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name, ValueData& out);
    LSTATUS SetReadable(const KeyRow& key, const std::vector<Name>& parts, bool readable);

private:
    friend class Lease;
    std::unique_ptr<Connection> Acquire(LSTATUS& status);
    void Release(std::unique_ptr<Connection> connection);
    // Reports a failure once (the same text is not repeated until an operation succeeds).
    LSTATUS Fail(const std::string& action, const std::string& reason, int sqliteCode);
    void Succeeded();

    std::string path_;
    std::mutex writeMutex_;  // writers of this process queue here instead of in SQLite's busy sleeps
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::string lastReported_;
    std::atomic<bool> troubled_{false};
};

// The store the predefined root uses now.
std::shared_ptr<RegistryStore> CurrentStore();
void SetStorePath(const std::string& path);
std::string StorePath();
void SetBusyTimeoutMs(int milliseconds);

}  // namespace plat::registry_detail
