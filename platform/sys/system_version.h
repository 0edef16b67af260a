// What the system reports about itself in the Windows vocabulary: the version a program without a
// manifest sees (GetVersionExW), whether the process is a 32-bit process on a 64-bit system
// (IsWow64Process), and the system's default language (GetSystemDefaultLangID).
//
// Defaults: platform 2 (NT), version 6.2; not under WOW64 (we are a native program); the language
// from the environment (LC_ALL, else LANG), 1033 when unknown. Each answer can be set for tests.
// All functions are thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/sys/win_types.h"

namespace plat {

using LANGID = std::uint16_t;

inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OsVersion {
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD majorVersion = 6;
    DWORD minorVersion = 2;
};

// The reported version, or nothing when the version cannot be read.
std::optional<OsVersion> GetOsVersion();
bool IsWow64Process();
LANGID GetSystemDefaultLangID();

// The language identifier of a POSIX locale name ("de_DE.UTF-8", "pt_BR", "ja"): language and
// territory first, then the language alone; 1033 for "C", "POSIX", empty and unknown names.
LANGID LangIdFromLocale(std::string_view locale);

// Test settings. SetOsVersionForTests(std::nullopt) makes the version unreadable; a null language
// reads the environment again. ResetSystemVersionForTests restores all three defaults.
void SetOsVersionForTests(std::optional<OsVersion> version);
void SetWow64ForTests(bool wow64);
void SetSystemDefaultLangIDForTests(std::optional<LANGID> langId);
void ResetSystemVersionForTests();

}  // namespace plat
