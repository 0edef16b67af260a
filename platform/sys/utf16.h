// UTF-16 text helpers: conversions and the case-insensitive comparisons that Windows text APIs
// make (names of INI sections and keys, registry paths, command-line switches).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Conversions. Invalid input never throws: bad sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same for one code point per element (UTF-32); values that are no code point become U+FFFD.
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);

// Simple (one-to-one) case mapping over the Basic Multilingual Plane, as CharLowerW/CharUpperW.
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);
std::u16string ToLower(std::u16string_view text);
std::u16string ToUpper(std::u16string_view text);

// Case-insensitive equality and ordering (lstrcmpiW-like, ordinal after simple case folding).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// Position of `needle` in `haystack` ignoring case, or npos.
std::size_t FindNoCase(std::u16string_view haystack, std::u16string_view needle);

// Removes the given characters from both ends (default: blanks, tabs, CR, LF).
std::u16string Trim(std::u16string_view text, std::u16string_view chars = u" \t\r\n");

// Decimal conversions as _wtoi / _itow: leading blanks and a sign allowed, stops at the first
// non-digit, 0 when nothing converts, saturates instead of overflowing.
int ToInt(std::u16string_view text);
std::u16string FromInt(long long value);

}  // namespace plat
