// The few Windows value types and error codes the platform layer speaks, so that code written
// against the Windows vocabulary (registry results, wait results) reads the same on Linux.
#pragma once

#include <cstdint>

namespace plat {

using DWORD = std::uint32_t;
using LSTATUS = std::int32_t;

// Error codes, with the numbers Windows gives them (callers and logs compare the numbers).
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LSTATUS ERROR_GEN_FAILURE = 31;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_ALREADY_EXISTS = 183;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADDB = 1009;  // the store cannot be opened or is corrupt
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;
inline constexpr LSTATUS ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr LSTATUS ERROR_TIMEOUT = 1460;

// Wait results of WaitForSingleObject-style calls.
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

}  // namespace plat
