// The registry in place of HKEY_LOCAL_MACHINE: a SQLite store, one row per value, keys as
// backslash paths compared without regard to case. Safe for several processes at once (WAL, every
// write in one transaction). The calls mirror the Windows registry calls the programs use and answer
// with the same error codes (win_types.h).
//
// Where the store lives is a setting: SetRegistryStorePath(), else the environment variable
// NETUI_REGISTRY_STORE, else "$XDG_STATE_HOME/netui/registry.db" (~/.local/state/...).
//
// Access rights: a key can be marked read-protected (RegSetKeyReadable). Opening such a key for
// reading, or reading through a handle opened before the mark, answers ERROR_ACCESS_DENIED, unless
// the handle was opened with REG_OPTION_BACKUP_RESTORE, the privileged form that the wireless
// service library uses to write and to repair rights. The mark protects reads only: writes stay
// open to every caller (the programs that read directly never write directly, by their own rule).
// Handles also keep the access mask they were opened with (a KEY_READ handle cannot set values).
//
// A store that cannot be opened, is locked for too long or is corrupt gives ERROR_BADDB and one
// clear line on the debugger output channel (not repeated while the same fault lasts); nothing
// crashes and the file is not overwritten. Handles are thread-safe; a handle whose key was deleted
// answers ERROR_KEY_DELETED.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sys/win_types.h"

namespace plat {

struct RegKey;
using HKEY = RegKey*;

// The one predefined root.
extern const HKEY HKEY_LOCAL_MACHINE;

using REGSAM = DWORD;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
inline constexpr DWORD REG_OPTION_BACKUP_RESTORE = 0x4;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// RegGetString on a value that is not REG_SZ.
inline constexpr LSTATUS ERROR_UNSUPPORTED_TYPE = 1630;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Store location. An empty path restores the default. Takes effect for keys opened afterwards
// (open handles stay on their store). The environment is read when the store is first used
// after start or after a call here.
// Missing folders above the file are created with mode 0700.
void SetRegistryStorePath(const std::string& path);
std::string RegistryStorePath();

// How long a call waits for another writer before it answers ERROR_BADDB (default 5000 ms).
void SetRegistryBusyTimeout(int milliseconds);

// Subkeys are backslash paths ("a\b"); an empty or null subKey opens the key itself. Empty
// components and names over 255 characters answer ERROR_INVALID_PARAMETER. options: 0 or
// REG_OPTION_BACKUP_RESTORE. RegCreateKeyExW needs KEY_CREATE_SUB_KEY on the parent.
LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result,
                        DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);

// Reads a value. `data` may be null to ask for the size; `*cbData` is the buffer size in bytes on
// entry and the value's size on exit. REG_SZ data is UTF-16 with its terminating zero counted.
// A buffer too small answers ERROR_MORE_DATA and leaves `data` untouched.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* type, std::uint8_t* data, DWORD* cbData);
// REG_SZ data must be whole UTF-16 units; a missing terminating zero is added. REG_DWORD data
// is 4 bytes. A null or empty value name is the key's default value.
LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, DWORD type, const std::uint8_t* data,
                       DWORD cbData);
LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName);

// Deletes `subKey` of `key` with all its subkeys and values (RegDeleteTreeW semantics; a null
// or empty subKey deletes everything below `key` but keeps `key`). One transaction; needs a
// handle with KEY_SET_VALUE.
LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey);

// Enumeration by index, in a stable order (names compared without case). `*cchName` is the buffer
// size in characters on entry and the name's length without the terminating zero on exit; when
// the name (with its zero) or the data does not fit, ERROR_MORE_DATA gives the sizes needed in
// `*cchName` and `*cbData` and writes no buffer. Past the last item: ERROR_NO_MORE_ITEMS.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* cchName);
LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* cchName, DWORD* type, std::uint8_t* data,
                      DWORD* cbData);

// Marks `subKey` of `key` read-protected (readable = false) or readable by everybody. Needs a key
// opened with REG_OPTION_BACKUP_RESTORE; other callers get ERROR_ACCESS_DENIED.
LSTATUS RegSetKeyReadable(HKEY key, const char16_t* subKey, bool readable);

// Convenience forms for string and number values of a key path under a root. The readers read
// as an ordinary open would (read protection applies), answer ERROR_UNSUPPORTED_TYPE for a value
// of another type and leave `out` untouched on failure; RegGetString gives the text up to its
// first zero. The writers create the key if needed, in the same transaction as the value.
LSTATUS RegGetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     std::u16string& out);
LSTATUS RegSetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     const std::u16string& text, DWORD options = REG_OPTION_NON_VOLATILE);
LSTATUS RegGetDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD& out);
LSTATUS RegSetDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD value,
                    DWORD options = REG_OPTION_NON_VOLATILE);

// Owns an open key and closes it when the scope ends; move-only. put() hands the slot to
// RegOpenKeyExW/RegCreateKeyExW, which leave it null on failure.
class UniqueHKey {
public:
    UniqueHKey() = default;
    explicit UniqueHKey(HKEY key) : m_key(key) {}
    UniqueHKey(UniqueHKey&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}
    UniqueHKey& operator=(UniqueHKey&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_key, nullptr));
        return *this;
    }
    UniqueHKey(const UniqueHKey&) = delete;
    UniqueHKey& operator=(const UniqueHKey&) = delete;
    ~UniqueHKey() { reset(); }

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }
    // Closes the key held so far and gives its slot for an open call to fill.
    HKEY* put() {
        reset();
        return &m_key;
    }
    void reset(HKEY key = nullptr) {
        if (m_key != nullptr)
            RegCloseKey(m_key);
        m_key = key;
    }

private:
    HKEY m_key = nullptr;
};

}  // namespace plat
