// The registry in place of HKEY_LOCAL_MACHINE: a SQLite store, one row per value, keys as
// backslash paths compared without regard to case. Safe for several processes at once (WAL, every
// write in one transaction). The calls mirror the Windows registry calls the programs use and answer
// with the same error codes (win_types.h).
//
// Where the store lives is a setting: SetRegistryStorePath(), else the environment variable
// NETUI_REGISTRY_STORE, else "$XDG_STATE_HOME/netui/registry.db" (~/.local/state/...).
//
// Access rights: a key can be marked read-protected (RegSetKeyReadable). Opening such a key for
// reading answers ERROR_ACCESS_DENIED, unless the caller opens with REG_OPTION_BACKUP_RESTORE, the
// privileged form that the wireless service library uses to write and to repair rights.
//
// A store that cannot be opened, is locked for too long or is corrupt gives ERROR_BADDB and one
// clear line on the debugger output channel; nothing crashes and the file is not overwritten.
#pragma once

#include <cstdint>
#include <string>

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

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Store location. An empty path restores the default. Takes effect for keys opened afterwards.
void SetRegistryStorePath(const std::string& path);
std::string RegistryStorePath();

LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result,
                        DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);

// Reads a value. `data` may be null to ask for the size; `*cbData` is the buffer size in bytes on
// entry and the value's size on exit. REG_SZ data is UTF-16 with its terminating zero counted.
// A buffer too small answers ERROR_MORE_DATA and leaves `data` untouched.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* type, std::uint8_t* data, DWORD* cbData);
LSTATUS RegSetValueExW(HKEY key, const char16_t* valueName, DWORD type, const std::uint8_t* data, DWORD cbData);
LSTATUS RegDeleteValueW(HKEY key, const char16_t* valueName);

// Deletes `subKey` of `key` with all its subkeys and values (RegDeleteTreeW semantics; a null
// subKey deletes everything below `key` but keeps `key`).
LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey);

// Enumeration by index, in a stable order (names compared without case). `*cchName` is the buffer
// size in characters on entry and the name's length without the terminating zero on exit.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* cchName);
LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* cchName, DWORD* type, std::uint8_t* data,
                      DWORD* cbData);

// Marks `subKey` of `key` read-protected (readable = false) or readable by everybody. Needs a key
// opened with REG_OPTION_BACKUP_RESTORE; other callers get ERROR_ACCESS_DENIED.
LSTATUS RegSetKeyReadable(HKEY key, const char16_t* subKey, bool readable);

// Convenience forms for string and number values of a key path under a root.
LSTATUS RegGetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, std::u16string& out);
LSTATUS RegSetString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                     const std::u16string& text, DWORD options = REG_OPTION_NON_VOLATILE);

}  // namespace plat
