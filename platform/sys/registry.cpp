// The registry calls: handles, access masks and the Windows buffer rules. The SQLite work is in
// registry_store.cpp.
#include "platform/sys/registry.h"

#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sys/registry_store.h"

namespace plat {

using registry_detail::KeyRow;
using registry_detail::Name;
using registry_detail::RegistryStore;
using registry_detail::ValueData;

static_assert(std::endian::native == std::endian::little, "REG_SZ data is stored as UTF-16LE");

struct RegKey {
    std::shared_ptr<RegistryStore> store;  // null for the predefined root, which follows the current store
    KeyRow row;
    REGSAM access = 0;
    bool backupRestore = false;
};

namespace {

RegKey g_localMachineKey{nullptr, KeyRow{registry_detail::kRootKeyId, {}}, KEY_ALL_ACCESS, false};

// Any of these rights makes an open a read, which a read-protected key refuses.
constexpr REGSAM kReadRights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | 0x0010 /* KEY_NOTIFY */;

// Live handles. A call holds its own reference, so a close on another thread cannot free the key
// under it.
class HandleTable {
public:
    HKEY Add(std::shared_ptr<RegKey> key) {
        HKEY handle = key.get();
        std::lock_guard lock(mutex_);
        live_.emplace(handle, std::move(key));
        return handle;
    }
    std::shared_ptr<const RegKey> Find(HKEY handle) {
        std::lock_guard lock(mutex_);
        auto found = live_.find(handle);
        return found == live_.end() ? nullptr : found->second;
    }
    bool Remove(HKEY handle) {
        std::shared_ptr<RegKey> key;  // released outside the lock
        std::lock_guard lock(mutex_);
        auto found = live_.find(handle);
        if (found == live_.end())
            return false;
        key = std::move(found->second);
        live_.erase(found);
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HKEY, std::shared_ptr<RegKey>> live_;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// A handle resolved for one call; keeps the key and its store alive while the call runs.
struct Target {
    std::shared_ptr<const RegKey> key;
    std::shared_ptr<RegistryStore> store;
    const KeyRow& row() const { return key->row; }
    bool Allows(REGSAM rights) const { return (key->access & rights) == rights; }
};

LSTATUS Resolve(HKEY handle, Target& target) {
    if (handle == nullptr)
        return ERROR_INVALID_HANDLE;
    if (handle == HKEY_LOCAL_MACHINE) {
        target.key = std::shared_ptr<const RegKey>(std::shared_ptr<const RegKey>(), &g_localMachineKey);
        target.store = registry_detail::CurrentStore();
        return ERROR_SUCCESS;
    }
    target.key = Handles().Find(handle);
    if (!target.key)
        return ERROR_INVALID_HANDLE;
    target.store = target.key->store;
    return ERROR_SUCCESS;
}

std::u16string_view View(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

LSTATUS OpenOrCreate(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result,
                     DWORD* disposition, bool create) {
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if ((options & ~REG_OPTION_BACKUP_RESTORE) != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(parent, target))
        return status;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(View(subKey), parts))
        return status;
    if (create && !target.Allows(KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;

    auto key = std::make_shared<RegKey>();
    key->store = target.store;
    key->access = access;
    key->backupRestore = (options & REG_OPTION_BACKUP_RESTORE) != 0;
    const bool checkRead = !key->backupRestore && (access & kReadRights) != 0;
    LSTATUS status;
    if (create) {
        bool created = false;
        status = target.store->CreateKey(target.row(), parts, checkRead, key->row, created);
        if (status == ERROR_SUCCESS && disposition != nullptr)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    } else {
        status = target.store->OpenKey(target.row(), parts, checkRead, key->row);
    }
    if (status != ERROR_SUCCESS)
        return status;
    *result = Handles().Add(std::move(key));
    return ERROR_SUCCESS;
}

}  // namespace

const HKEY HKEY_LOCAL_MACHINE = &g_localMachineKey;

void SetRegistryStorePath(const std::string& path) {
    registry_detail::SetStorePath(path);
}
std::string RegistryStorePath() {
    return registry_detail::StorePath();
}
void SetRegistryBusyTimeout(int milliseconds) {
    registry_detail::SetBusyTimeoutMs(milliseconds);
}

LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result) {
    return OpenOrCreate(parent, subKey, options, access, result, nullptr, false);
}

LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result,
                        DWORD* disposition) {
    return OpenOrCreate(parent, subKey, options, access, result, disposition, true);
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    return Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* type, std::uint8_t* data,
                         DWORD* cbData) {
    if (data != nullptr && cbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    Name name;
    if (const LSTATUS status = registry_detail::ParseValueName(View(valueName), name))
        return status;
    ValueData value;
    if (const LSTATUS status =
            target.store->QueryValue(target.row(), name, !target.key->backupRestore, value))
        return status;
    const auto size = static_cast<DWORD>(value.bytes.size());
    if (type != nullptr)
        *type = value.type;
    if (data != nullptr) {
        if (*cbData < size) {
            *cbData = size;
            return ERROR_MORE_DATA;
        }
        if (size != 0)
            std::memcpy(data, value.bytes.data(), size);
    }
    if (cbData != nullptr)
        *cbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, DWORD type, const std::uint8_t* data,
                       DWORD cbData) {
    if (data == nullptr && cbData != 0)
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && cbData != sizeof(DWORD))
        return ERROR_INVALID_PARAMETER;
    if (type == REG_SZ && cbData % 2 != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Name name;
    if (const LSTATUS status = registry_detail::ParseValueName(View(valueName), name))
        return status;
    // Readers count on a terminated string; add the zero a caller left out.
    std::vector<std::uint8_t> terminated;
    if (type == REG_SZ && (cbData < 2 || data[cbData - 2] != 0 || data[cbData - 1] != 0)) {
        terminated.assign(data, data + cbData);
        terminated.insert(terminated.end(), {0, 0});
        data = terminated.data();
        cbData = static_cast<DWORD>(terminated.size());
    }
    return target.store->SetValue(target.row(), {}, name, type, data, cbData);
}

LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName) {
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Name name;
    if (const LSTATUS status = registry_detail::ParseValueName(View(valueName), name))
        return status;
    return target.store->DeleteValue(target.row(), name);
}

LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey) {
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(View(subKey), parts))
        return status;
    return target.store->DeleteTree(target.row(), parts);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* cchName) {
    if (name == nullptr || cchName == nullptr)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    std::u16string found;
    if (const LSTATUS status = target.store->EnumKey(target.row(), index, !target.key->backupRestore, found))
        return status;
    const auto length = static_cast<DWORD>(found.size());
    if (length >= *cchName) {
        *cchName = length;
        return ERROR_MORE_DATA;
    }
    found.copy(name, length);
    name[length] = 0;
    *cchName = length;
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* cchName, DWORD* type, std::uint8_t* data,
                      DWORD* cbData) {
    if (name == nullptr || cchName == nullptr || (data != nullptr && cbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.Allows(KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    std::u16string found;
    ValueData value;
    if (const LSTATUS status =
            target.store->EnumValue(target.row(), index, !target.key->backupRestore, found, value))
        return status;
    const auto length = static_cast<DWORD>(found.size());
    const auto size = static_cast<DWORD>(value.bytes.size());
    if (type != nullptr)
        *type = value.type;
    if (length >= *cchName || (data != nullptr && size > *cbData)) {
        *cchName = length;
        if (cbData != nullptr)
            *cbData = size;
        return ERROR_MORE_DATA;
    }
    found.copy(name, length);
    name[length] = 0;
    *cchName = length;
    if (data != nullptr && size != 0)
        std::memcpy(data, value.bytes.data(), size);
    if (cbData != nullptr)
        *cbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetKeyReadable(HKEY key, const char16_t* subKey, bool readable) {
    Target target;
    if (const LSTATUS status = Resolve(key, target))
        return status;
    if (!target.key->backupRestore)
        return ERROR_ACCESS_DENIED;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(View(subKey), parts))
        return status;
    return target.store->SetReadable(target.row(), parts, readable);
}

namespace {

// The convenience forms: one statement to read, one transaction to write.
LSTATUS ReadAt(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD wantedType,
               ValueData& value) {
    Target target;
    if (const LSTATUS status = Resolve(root, target))
        return status;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(keyPath, parts))
        return status;
    Name name;
    if (const LSTATUS status = registry_detail::ParseValueName(valueName, name))
        return status;
    // As an ordinary KEY_QUERY_VALUE open and query: read protection applies.
    if (const LSTATUS status = target.store->QueryValueAt(target.row(), parts, name, true, value))
        return status;
    return value.type == wantedType ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
}

LSTATUS WriteAt(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD options,
                DWORD type, const std::vector<std::uint8_t>& bytes) {
    if ((options & ~REG_OPTION_BACKUP_RESTORE) != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(root, target))
        return status;
    if (!target.Allows(KEY_SET_VALUE | (keyPath.empty() ? 0 : KEY_CREATE_SUB_KEY)))
        return ERROR_ACCESS_DENIED;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(keyPath, parts))
        return status;
    Name name;
    if (const LSTATUS status = registry_detail::ParseValueName(valueName, name))
        return status;
    return target.store->SetValue(target.row(), parts, name, type, bytes.data(), bytes.size());
}

}  // namespace

LSTATUS RegGetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     std::u16string& out) {
    ValueData value;
    if (const LSTATUS status = ReadAt(root, keyPath, valueName, REG_SZ, value))
        return status;
    std::u16string text(value.bytes.size() / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), value.bytes.data(), text.size() * 2);
    if (const auto zero = text.find(u'\0'); zero != std::u16string::npos)
        text.resize(zero);
    out = std::move(text);
    return ERROR_SUCCESS;
}

LSTATUS RegSetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     const std::u16string& text, DWORD options) {
    std::vector<std::uint8_t> bytes((text.size() + 1) * 2, 0);
    if (!text.empty())
        std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return WriteAt(root, keyPath, valueName, options, REG_SZ, bytes);
}

LSTATUS RegGetDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD& out) {
    ValueData value;
    if (const LSTATUS status = ReadAt(root, keyPath, valueName, REG_DWORD, value))
        return status;
    if (value.bytes.size() != sizeof(DWORD))
        return ERROR_UNSUPPORTED_TYPE;
    std::memcpy(&out, value.bytes.data(), sizeof(DWORD));
    return ERROR_SUCCESS;
}

LSTATUS RegSetDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD value,
                    DWORD options) {
    std::vector<std::uint8_t> bytes(sizeof(DWORD));
    std::memcpy(bytes.data(), &value, sizeof(DWORD));
    return WriteAt(root, keyPath, valueName, options, REG_DWORD, bytes);
}

}  // namespace plat
