#pragma once
// Writing an embedded installer to disk.

#include <windows.h>

#include <string>

// Writes the bytes of resource `id` of type `type` from the running program to `path`, replacing
// what was there. False when the resource is missing or the file cannot be written whole; a file
// that was only partly written is removed again.
bool WriteResourceToFile(const char* type, WORD id, const std::string& path);

// Whether `path` names the running program's own file (by its text or, when it exists, by identity).
bool IsOwnProgramFile(const std::string& path, const std::string& modulePath);
