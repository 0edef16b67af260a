// The program's own location and the path shapes that code written for Windows expects.
//
// Paths are UTF-16 (file names on disk are taken as UTF-8). Folders come back with a trailing '/'.
// Code built on the Windows vocabulary writes relative paths with backslashes ("Language\\res");
// PathJoin and ToNativePath turn those into Linux paths, and FindLastSeparator accepts either
// separator where such code splits a path at "the last backslash".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Full path of the running program (/proc/self/exe), or the path set for tests.
std::u16string GetModuleFileNameW();
// The program's folder with a trailing separator, e.g. "/opt/app/bin/".
std::u16string GetModuleFolder();
// The program's file name without its folder, e.g. "netui".
std::u16string GetModuleBaseName();

// Makes the three calls above answer from `path` (a full path); an empty path restores the
// real program path. Thread-safe.
void SetModulePathForTests(std::u16string path);

// $TMPDIR, or "/tmp" when it is unset or empty, always with a trailing separator.
std::u16string GetTempPathW();

// Turns every backslash into '/', so "Language\\res\\a.png" becomes "Language/res/a.png".
std::u16string ToNativePath(std::u16string_view windowsPath);
// `folder` + '/' (unless it ends in one) + the relative path made native; leading separators
// of `relative` are dropped, so the result always lies below `folder`'s text.
std::u16string PathJoin(std::u16string_view folder, std::u16string_view relative);
// Position of the last '/' or '\\' in `path`, or npos.
std::size_t FindLastSeparator(std::u16string_view path);

// True when `path` names an existing directory (PathIsDirectoryW); backslashes are taken as
// separators. An empty path is no directory.
bool PathIsDirectoryW(std::u16string_view path);

}  // namespace plat
