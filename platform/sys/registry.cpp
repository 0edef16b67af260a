// The registry calls: handles, access masks and the Windows buffer rules. The SQLite work is in
// registry_store.h.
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

// The string and DWORD helpers below copy memory straight to and from the stored bytes, so native
// byte order has to match the stored one.
static_assert(std::endian::native == std::endian::little, "REG_SZ data is stored as UTF-16LE");

// What an HKEY points at. OpenOrCreate fills it before the handle is published and Find hands it
// out as const, so calls read it without a lock.
struct RegKey {
    std::shared_ptr<RegistryStore> store;  // null for the predefined root, which follows the current store
    KeyRow row;
    // The mask the caller asked for at open, kept as given; Resolve tests each later call against
    // it.
    REGSAM access = 0;
    // Set by REG_OPTION_BACKUP_RESTORE: queries and enumerations through the handle skip read
    // protection, and RegSetKeyReadable insists on it.
    bool backupRestore = false;
};

namespace {

// Never enters the handle table, so it cannot be closed. It has every access right but not
// backupRestore: reads through it obey read protection, and RegSetKeyReadable refuses it.
RegKey g_localMachineKey{nullptr, KeyRow{registry_detail::kRootKeyId, {}}, KEY_ALL_ACCESS, false};

// Any of these rights makes an open a read, which a read-protected key refuses.
constexpr REGSAM kReadRights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | 0x0010 /* KEY_NOTIFY */;

// Live handles. A call holds its own reference, so a close on another thread cannot free the key
// under it.
class HandleTable {
public:
    // The handle is the key object's own address, so it is unique among live keys. A later key may
    // get the same address once this one is freed.
    HKEY Add(std::shared_ptr<RegKey> key) {
        HKEY handle = key.get();
        std::lock_guard lock(mutex_);
        live_.emplace(handle, std::move(key));
        return handle;
    }
    // The handle is only compared as a map key, not dereferenced, so an unknown or already closed
    // value gives null instead of a bad memory access.
    std::shared_ptr<const RegKey> Find(HKEY handle) {
        std::lock_guard lock(mutex_);
        auto found = live_.find(handle);
        return found == live_.end() ? nullptr : found->second;
    }
    bool Remove(HKEY handle) {
        // Declared before the lock and therefore destroyed after it, so freeing the key, and
        // perhaps the last reference to its store, does not hold up other calls.
        std::unordered_map<HKEY, std::shared_ptr<RegKey>>::node_type node;  // released outside the lock
        std::lock_guard lock(mutex_);
        node = live_.extract(handle);
        return !node.empty();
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
    // Every requested bit must be present: a key opened with KEY_SET_VALUE alone fails a request
    // for KEY_SET_VALUE | KEY_CREATE_SUB_KEY. A request for 0 always passes.
    bool Allows(REGSAM rights) const { return (key->access & rights) == rights; }
};

// Resolves `handle` for a call that needs `rights` on it.
LSTATUS Resolve(HKEY handle, REGSAM rights, Target& target) {
    if (handle == nullptr)
        return ERROR_INVALID_HANDLE;
    if (handle == HKEY_LOCAL_MACHINE) {
        // A shared_ptr with an empty owner: it points at the static key but counts no references
        // and never deletes it.
        target.key = std::shared_ptr<const RegKey>(std::shared_ptr<const RegKey>(), &g_localMachineKey);
        // Fetched anew for each call. The Target then holds this store until the call ends, even
        // if the current store is replaced meanwhile.
        target.store = registry_detail::CurrentStore();
    } else {
        target.key = Handles().Find(handle);
        if (!target.key)
            return ERROR_INVALID_HANDLE;
        // An opened key stays with the store it was opened from.
        target.store = target.key->store;
    }
    return target.Allows(rights) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

std::u16string_view View(const char16_t* text) {
    // Building a view from a null pointer is undefined, so null becomes empty; null and ""
    // therefore mean the same in every call that uses this.
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Resolve() for a call on one value of the key.
LSTATUS ResolveValue(HKEY handle, REGSAM rights, const char16_t* valueName, Target& target, Name& name) {
    // ERROR_SUCCESS is zero, so this form returns on any failure. A bad handle or a missing right
    // is thus reported before a bad name.
    if (const LSTATUS status = Resolve(handle, rights, target))
        return status;
    return registry_detail::ParseValueName(View(valueName), name);
}

// Resolve() for a call on a subkey of the key.
LSTATUS ResolveSubKey(HKEY handle, REGSAM rights, std::u16string_view subKey, Target& target,
                      std::vector<Name>& parts) {
    if (const LSTATUS status = Resolve(handle, rights, target))
        return status;
    return registry_detail::ParseKeyPath(subKey, parts);
}

// The Windows rule for a name out: it must fit with its terminating zero in `*cchName`
// characters. Either way `*cchName` becomes the name's length without the zero.
bool NameFits(const std::u16string& found, DWORD* cchName) {
    const auto length = static_cast<DWORD>(found.size());
    // Must be computed before `*cchName` is overwritten, since it still holds the buffer's size
    // here. "Run" has length 3: a buffer of 4 fits, one of 3 does not.
    const bool fits = length < *cchName;
    *cchName = length;
    return fits;
}

// Call only after NameFits said yes. The string's copy() writes no terminating zero, so it is
// added by hand.
void CopyName(const std::u16string& found, char16_t* name) {
    found.copy(name, found.size());
    name[found.size()] = 0;
}

// Copies the value's data into a buffer known to be big enough (or none) and reports its size.
void CopyData(const ValueData& value, std::uint8_t* data, DWORD* cbData) {
    // Null `data` is a question for the size alone. An empty value skips the copy, as its data
    // pointer may be null.
    if (data != nullptr && !value.bytes.empty())
        std::memcpy(data, value.bytes.data(), value.bytes.size());
    if (cbData != nullptr)
        *cbData = static_cast<DWORD>(value.bytes.size());
}

// The common body of open and create. `*result` is cleared before the other checks, so after any
// later failure the caller holds null and not a stale handle.
LSTATUS OpenOrCreate(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result,
                     DWORD* disposition, bool create) {
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if ((options & ~REG_OPTION_BACKUP_RESTORE) != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    std::vector<Name> parts;
    // Asks for no right on the parent: an open is judged by the target key alone. Only a create
    // needs KEY_CREATE_SUB_KEY on the parent, tested below even if the key turns out to exist.
    if (const LSTATUS status = ResolveSubKey(parent, 0, View(subKey), target, parts))
        return status;
    if (create && !target.Allows(KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;

    // Built before the store is asked, because the store fills in `row`. If it fails, the key is
    // freed on return and no handle was ever listed.
    auto key = std::make_shared<RegKey>();
    key->store = target.store;
    key->access = access;
    key->backupRestore = (options & REG_OPTION_BACKUP_RESTORE) != 0;
    // Opening for KEY_SET_VALUE alone does not count as a read and passes on a protected key;
    // adding KEY_QUERY_VALUE makes the store check, unless the backup option is given.
    const bool checkRead = !key->backupRestore && (access & kReadRights) != 0;
    LSTATUS status;
    if (create) {
        bool created = false;
        status = target.store->CreateKey(target.row(), parts, checkRead, key->row, created);
        // Written only on success; after a failure the caller's variable keeps its old value.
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

// The handle is the static key's address, which is how Resolve and RegCloseKey recognise it by
// comparison.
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
    // Closing the root does nothing and may be repeated. Closing an ordinary handle twice answers
    // ERROR_INVALID_HANDLE the second time, unless its address has been reused by a newer key.
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    return Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* type, std::uint8_t* data,
                         DWORD* cbData) {
    // A buffer without its size cannot be checked. The reverse, a size pointer without a buffer,
    // is the usual way to ask how much to allocate.
    if (data != nullptr && cbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    Target target;
    Name name;
    if (const LSTATUS status = ResolveValue(key, KEY_QUERY_VALUE, valueName, target, name))
        return status;
    ValueData value;
    // Read protection is looked at on each query and not only at open, unless the key was opened
    // for backup.
    if (const LSTATUS status =
            target.store->QueryValue(target.row(), name, !target.key->backupRestore, value))
        return status;
    // Reported before the size check, so the caller learns the type along with ERROR_MORE_DATA.
    if (type != nullptr)
        *type = value.type;
    // A 10-byte value and an 8-byte buffer: `*cbData` becomes 10 and the buffer stays untouched,
    // with no partial copy.
    if (data != nullptr && *cbData < value.bytes.size()) {
        *cbData = static_cast<DWORD>(value.bytes.size());
        return ERROR_MORE_DATA;
    }
    CopyData(value, data, cbData);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, DWORD type, const std::uint8_t* data,
                       DWORD cbData) {
    // Null data with a size of 0 is accepted and stores an empty value, or a lone terminator for
    // REG_SZ.
    if (data == nullptr && cbData != 0)
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && cbData != sizeof(DWORD))
        return ERROR_INVALID_PARAMETER;
    // A UTF-16 unit takes two bytes, so an odd size would end in half a character.
    if (type == REG_SZ && cbData % 2 != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    Name name;
    if (const LSTATUS status = ResolveValue(key, KEY_SET_VALUE, valueName, target, name))
        return status;
    // Readers count on a terminated string; add the zero a caller left out.
    std::vector<std::uint8_t> terminated;
    // The size test comes first so that `cbData - 2` cannot wrap around; odd sizes were refused
    // above, so below 2 means 0. The four bytes 61 00 62 00 ("ab") gain two zeros and become six.
    if (type == REG_SZ && (cbData < 2 || data[cbData - 2] != 0 || data[cbData - 1] != 0)) {
        terminated.assign(data, data + cbData);
        terminated.insert(terminated.end(), {0, 0});
        // `data` now points into `terminated`, which therefore has to live until SetValue has
        // returned.
        data = terminated.data();
        cbData = static_cast<DWORD>(terminated.size());
    }
    // The empty path means that the value belongs to the handle's own key.
    return target.store->SetValue(target.row(), {}, name, type, data, cbData);
}

LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName) {
    Target target;
    Name name;
    if (const LSTATUS status = ResolveValue(key, KEY_SET_VALUE, valueName, target, name))
        return status;
    return target.store->DeleteValue(target.row(), name);
}

LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey) {
    Target target;
    std::vector<Name> parts;
    // KEY_SET_VALUE is asked of the handle's key, not of the keys below it that are deleted.
    if (const LSTATUS status = ResolveSubKey(key, KEY_SET_VALUE, View(subKey), target, parts))
        return status;
    return target.store->DeleteTree(target.row(), parts);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* cchName) {
    if (name == nullptr || cchName == nullptr)
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, KEY_ENUMERATE_SUB_KEYS, target))
        return status;
    std::u16string found;
    if (const LSTATUS status = target.store->EnumKey(target.row(), index, !target.key->backupRestore, found))
        return status;
    // For "Settings" `*cchName` comes back as 8 whether it fitted or not; a caller that retries
    // must offer 9, one more for the zero.
    if (!NameFits(found, cchName))
        return ERROR_MORE_DATA;
    CopyName(found, name);
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* cchName, DWORD* type, std::uint8_t* data,
                      DWORD* cbData) {
    if (name == nullptr || cchName == nullptr || (data != nullptr && cbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    Target target;
    if (const LSTATUS status = Resolve(key, KEY_QUERY_VALUE, target))
        return status;
    std::u16string found;
    ValueData value;
    if (const LSTATUS status =
            target.store->EnumValue(target.row(), index, !target.key->backupRestore, found, value))
        return status;
    if (type != nullptr)
        *type = value.type;
    // Compared now, while `*cbData` still holds the buffer's size; CopyData overwrites it in both
    // branches below.
    const bool dataFits = data == nullptr || value.bytes.size() <= *cbData;
    // NameFits stands first so that it always runs and sets `*cchName`, even when only the data is
    // too big. If either one does not fit, neither buffer is written, and one retry can correct
    // both sizes.
    if (!NameFits(found, cchName) || !dataFits) {
        CopyData(value, nullptr, cbData);  // the size needed
        return ERROR_MORE_DATA;
    }
    CopyName(found, name);
    CopyData(value, data, cbData);
    return ERROR_SUCCESS;
}

LSTATUS RegSetKeyReadable(HKEY key, const char16_t* subKey, bool readable) {
    Target target;
    if (const LSTATUS status = Resolve(key, 0, target))
        return status;
    // No access mask grants this; only a handle opened with REG_OPTION_BACKUP_RESTORE gets past,
    // so the predefined root is refused too.
    if (!target.key->backupRestore)
        return ERROR_ACCESS_DENIED;
    std::vector<Name> parts;
    if (const LSTATUS status = registry_detail::ParseKeyPath(View(subKey), parts))
        return status;
    return target.store->SetReadable(target.row(), parts, readable);
}

namespace {

// The convenience forms: one statement to read, one transaction to write.

// Resolve() for a call on a value of a key path below the handle.
LSTATUS ResolvePath(HKEY root, REGSAM rights, const std::u16string& keyPath, const std::u16string& valueName,
                    Target& target, std::vector<Name>& parts, Name& name) {
    if (const LSTATUS status = ResolveSubKey(root, rights, keyPath, target, parts))
        return status;
    return registry_detail::ParseValueName(valueName, name);
}

// Asks for no right on `root`, as opening a subkey through it would not. The check for read
// protection stays on even when `root` itself was opened for backup.
LSTATUS ReadAt(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD wantedType,
               ValueData& value) {
    Target target;
    std::vector<Name> parts;
    Name name;
    if (const LSTATUS status = ResolvePath(root, 0, keyPath, valueName, target, parts, name))
        return status;
    // As an ordinary KEY_QUERY_VALUE open and query: read protection applies.
    if (const LSTATUS status = target.store->QueryValueAt(target.row(), parts, name, true, value))
        return status;
    // A REG_DWORD value read as a string is refused here. The callers return before touching
    // `out`, so it keeps its old content.
    return value.type == wantedType ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
}

LSTATUS WriteAt(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD options,
                DWORD type, const std::vector<std::uint8_t>& bytes) {
    if ((options & ~REG_OPTION_BACKUP_RESTORE) != 0)
        return ERROR_INVALID_PARAMETER;
    Target target;
    std::vector<Name> parts;
    Name name;
    // With an empty path the value goes on `root` itself and KEY_SET_VALUE is enough; a longer
    // path may have to be created on the way.
    const REGSAM rights = KEY_SET_VALUE | (keyPath.empty() ? 0 : KEY_CREATE_SUB_KEY);
    if (const LSTATUS status = ResolvePath(root, rights, keyPath, valueName, target, parts, name))
        return status;
    return target.store->SetValue(target.row(), parts, name, type, bytes.data(), bytes.size());
}

}  // namespace

LSTATUS RegGetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     std::u16string& out) {
    ValueData value;
    if (const LSTATUS status = ReadAt(root, keyPath, valueName, REG_SZ, value))
        return status;
    // Halving rounds down, so a stray odd byte at the end of the stored data is dropped.
    std::u16string text(value.bytes.size() / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), value.bytes.data(), text.size() * 2);
    // Cuts at the first zero, not the last: the stored units 'a', 'b', 0 give "ab". Data without
    // any zero is taken whole.
    if (const auto zero = text.find(u'\0'); zero != std::u16string::npos)
        text.resize(zero);
    out = std::move(text);
    return ERROR_SUCCESS;
}

LSTATUS RegSetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     const std::u16string& text, DWORD options) {
    // The extra unit stays zero and is the terminator: "ab" makes 6 bytes. It has to be added here
    // because WriteAt goes to the store without the repair in RegSetValueExW. A zero inside `text`
    // is stored, but RegGetString stops at it.
    std::vector<std::uint8_t> bytes((text.size() + 1) * 2, 0);
    if (!text.empty())
        std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return WriteAt(root, keyPath, valueName, options, REG_SZ, bytes);
}

LSTATUS RegGetDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD& out) {
    ValueData value;
    if (const LSTATUS status = ReadAt(root, keyPath, valueName, REG_DWORD, value))
        return status;
    // The stored type does not prove the length, and the copy below reads exactly four bytes.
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
