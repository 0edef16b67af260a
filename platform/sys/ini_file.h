// INI files read the way the Windows private-profile reader reads them (GetPrivateProfileStringW):
//
// - Section and key names are compared without regard to case; blanks (spaces, tabs) around names
//   and values are dropped; a value wrapped in a matching pair of double or single quotes loses them.
// - Lines starting with ';' are comments; a line without '=' is not a key; keys before the first
//   section header belong to no section.
// - When a section or a key appears more than once, the first one wins: a repeated section header
//   adds nothing (its keys are not seen), a repeated key keeps its first value. The list forms name
//   each section and key once, in the order of first appearance.
// - Encodings: UTF-16LE or UTF-16BE with a byte-order mark, UTF-8 with or without one; a file
//   without a mark that is not valid UTF-8 is read as Latin-1 so that no byte is lost. CRLF, LF and
//   lone CR all end a line.
// - A missing file reads as empty. A broken file (unreadable, not a regular file, binary data, an
//   odd-length UTF-16 text, too large) gives one line through ReportProblem naming the file and the
//   problem, and reads as empty or as far as it can be read; nothing throws.
//
// Each file is parsed once and kept in a process-wide cache keyed by its path and checked at every
// lookup against the file's identity, size and modification time, so a file changed on disk is
// read again at the next lookup. All functions are safe to call from several threads at once.
//
// Paths are UTF-16; a backslash in a path is taken as a folder separator, so that paths composed
// the Windows way ("Language\English\English.lng") name the same file. An empty path reads as a
// missing file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/win_types.h"

namespace plat {

// The Windows call. With both names given: copies the value (or the default, without its trailing
// blanks; a null default is "") into `returnedString`, cut to size-1 characters and zero-terminated,
// and returns the number of characters copied. A null `keyName` lists the section's key names, a
// null `appName` lists the section names: each name zero-terminated, the list ended by one more
// zero; a list too long for the buffer is cut to size-2 characters, ended by two zeros, and size-2
// is returned. A size of 0 (or a null buffer) returns 0 and writes nothing.
DWORD GetPrivateProfileStringW(const char16_t* appName, const char16_t* keyName, const char16_t* defaultText,
                               char16_t* returnedString, DWORD size, const char16_t* fileName);

// The same lookup for C++ callers: what the Windows call would leave in a buffer of `bufferSize`
// characters (so at most bufferSize-1 characters; a bufferSize of 0 gives "").
std::u16string ReadIniString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultText, DWORD bufferSize);

// The names of a file's sections, and of a section's keys, in file order (empty when missing).
std::vector<std::u16string> ReadIniSectionNames(std::u16string_view path);
std::vector<std::u16string> ReadIniKeyNames(std::u16string_view path, std::u16string_view section);

// Forgets every parsed file; the next lookup of each file reads it again.
void ClearIniCache();

}  // namespace plat
