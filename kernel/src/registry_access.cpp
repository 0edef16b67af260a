/*
 * Carries out registry reads and writes below HKEY_LOCAL_MACHINE. Each operation checks its
 * arguments where it takes raw pointers, and then works on the key. The writing side hands back
 * the error code of the first step that fails, while the reading side folds all failures into an
 * empty optional. Handles live in a local Key, so early returns close them too.
 */
#include "registry_access.h"

#include "platform/sys/registry.h"
#include "radiocore/wireless_kernel.h"

namespace radiocore {

namespace {

using namespace plat;

// An open key that closes itself.
class Key {
public:
    // The handle stays null when an open fails, and then there is nothing to close. Pass a Key by
    // reference: a copy would close the same handle a second time.
    ~Key() {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    // Meant to be filled once per Key; a second open into it would overwrite the first handle
    // without closing it.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

bool ValidArgs(const char16_t* key, std::uint32_t root) {
    return key != nullptr && root == RCL_ROOT_LOCAL_MACHINE;
}

// Creates the key if it is missing and opens it otherwise, so a first write needs no separate
// step.
LSTATUS CreateForWrite(const char16_t* key, Key& out) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, REG_OPTION_BACKUP_RESTORE, KEY_ALL_ACCESS, out.Out(),
                           nullptr);
}

}  // namespace

int RegistrySetString(const char16_t* key, const char16_t* name, const char16_t* text, std::uint32_t root) {
    if (!ValidArgs(key, root) || text == nullptr)
        return ERROR_INVALID_PARAMETER;
    Key k;
    if (const LSTATUS rc = CreateForWrite(key, k); rc != ERROR_SUCCESS)
        return rc;
    const std::u16string value(text);
    // The size is in bytes and counts the terminating null, as REG_SZ expects: "abc" is stored as
    // (3 + 1) * 2 = 8 bytes.
    return RegSetValueExW(k.Get(), name, REG_SZ, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

int RegistrySetDword(const char16_t* key, const char16_t* name, std::uint32_t value, std::uint32_t root) {
    if (!ValidArgs(key, root))
        return ERROR_INVALID_PARAMETER;
    Key k;
    if (const LSTATUS rc = CreateForWrite(key, k); rc != ERROR_SUCCESS)
        return rc;
    return RegSetValueExW(k.Get(), name, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value),
                          sizeof value);
}

int RegistryDeleteKey(const char16_t* key, std::uint32_t root) {
    if (!ValidArgs(key, root) || key[0] == u'\0')
        return ERROR_INVALID_PARAMETER;  // never the whole root
    return RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
}

// A null name is refused, since the registry API would take it to mean the key's default value.
int RegistryDeleteValue(const char16_t* key, const char16_t* name, std::uint32_t root) {
    if (!ValidArgs(key, root) || name == nullptr)
        return ERROR_INVALID_PARAMETER;
    Key k;
    // Opens and doesn't create, so deleting from a missing key reports an error and leaves no
    // empty key behind.
    if (const LSTATUS rc =
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, REG_OPTION_BACKUP_RESTORE, KEY_ALL_ACCESS, k.Out());
        rc != ERROR_SUCCESS)
        return rc;
    return RegDeleteValueW(k.Get(), name);
}

int RegistryGrantAccess(const char16_t* key, std::uint32_t root) {
    if (!ValidArgs(key, root) || key[0] == u'\0')
        return ERROR_INVALID_PARAMETER;
    // The right is set on the key as a subkey of its parent, opened the privileged way.
    const std::u16string path(key);
    // Splits at the last backslash: "A\B\C" gives parent "A\B" and leaf "C". Without a backslash
    // the parent is empty, which opens the root itself, and the whole path is the leaf.
    const std::size_t cut = path.find_last_of(u'\\');
    const std::u16string parent = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
    const std::u16string leaf = cut == std::u16string::npos ? path : path.substr(cut + 1);
    Key k;
    if (const LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), REG_OPTION_BACKUP_RESTORE,
                                         KEY_ALL_ACCESS, k.Out());
        rc != ERROR_SUCCESS)
        return rc;
    return RegSetKeyReadable(k.Get(), leaf.c_str(), true);
}

std::optional<std::u16string> RegistryReadString(const std::u16string& key, const std::u16string& name) {
    Key k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), REG_OPTION_BACKUP_RESTORE, KEY_READ, k.Out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The first query passes no buffer and only learns type and size, so a value that isn't REG_SZ
    // is turned down before anything is allocated.
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(k.Get(), name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // `size` is in bytes: 8 bytes make 4 characters, terminator included. The loop below strips
    // trailing nulls, so text stored with or without a terminator reads the same.
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (RegQueryValueExW(k.Get(), name.c_str(), &type, reinterpret_cast<std::uint8_t*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
}

std::optional<std::uint32_t> RegistryReadDword(const std::u16string& key, const std::u16string& name) {
    Key k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), REG_OPTION_BACKUP_RESTORE, KEY_READ, k.Out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // `size` tells the query that 4 bytes fit, so a longer value fails instead of writing past
    // `value`. The type is tested after the query, as a short value of another type could fit.
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(k.Get(), name.c_str(), &type, reinterpret_cast<std::uint8_t*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

}  // namespace radiocore
