// The application's registry values: read directly from HKEY_LOCAL_MACHINE\AppRegistryKey,
// written only through the wireless kernel, which holds the rights to write there.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/win_types.h"

namespace netui {

// Reads a string value of the application key (at most 256 bytes, terminator included). Every
// read first runs the access probe: when the key is not readable for lack of rights, the kernel is
// asked to repair the rights of the maker's key, the application key and its
// "LastConnectProfile" key. Returns 0 and sets `out`, or the registry error code and leaves `out`
// as it was.
plat::LSTATUS ReadAppValue(std::u16string_view valueName, std::u16string& out);

// Writes a string value of the application key through the kernel's SetRegistryString. Returns
// 1 when the kernel reports success, else the kernel's code (ERROR_INVALID_HANDLE without a kernel).
int WriteAppValue(std::u16string_view valueName, std::u16string_view text);

// Reads a string value (at most 512 bytes) of any key under HKEY_LOCAL_MACHINE. True on success;
// `out` is left as it was otherwise.
bool ReadMachineValue(std::u16string_view keyPath, std::u16string_view valueName, std::u16string& out);

}  // namespace netui
