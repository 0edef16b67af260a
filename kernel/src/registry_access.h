// The library's registry operations. The library writes with the privileged open
// (REG_OPTION_BACKUP_RESTORE) to the same store the program reads; only HKEY_LOCAL_MACHINE
// (RCL_ROOT_LOCAL_MACHINE) is accepted as root. Results are registry error codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace radiocore {

int RegistrySetString(const char16_t* key, const char16_t* name, const char16_t* text, std::uint32_t root);
int RegistrySetDword(const char16_t* key, const char16_t* name, std::uint32_t value, std::uint32_t root);
int RegistryDeleteKey(const char16_t* key, std::uint32_t root);
int RegistryDeleteValue(const char16_t* key, const char16_t* name, std::uint32_t root);
// Makes `key` readable for everybody again (repairs access rights the program lacks).
int RegistryGrantAccess(const char16_t* key, std::uint32_t root);

// Privileged reads for the profile read-back.
std::optional<std::u16string> RegistryReadString(const std::u16string& key, const std::u16string& name);
std::optional<std::uint32_t> RegistryReadDword(const std::u16string& key, const std::u16string& name);

}  // namespace radiocore
