/*
 * Finds the running program's path, splits it into folder and base name, and offers small helpers
 * for UTF-16 paths. The path comes from a test override if one is set, else from /proc/self/exe,
 * read once and kept. Both slash kinds count as separators on input, while joined and converted
 * paths use forward slashes.
 */
#include "platform/sys/module_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/sys/debug_output.h"
#include "platform/sys/utf16.h"

namespace plat {
namespace {

std::mutex g_mutex;  // guards g_override
std::u16string g_override;

std::u16string ReadOwnPath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            ReportProblem("Failed to read the program path: /proc/self/exe cannot be read");
            return {};
        }
        // readlink cuts a long target without an error, so a completely filled buffer is
        // ambiguous. A 256-byte result is therefore read again with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return Utf8ToUtf16(buffer);
        }
        buffer.resize(buffer.size() * 2);  // the link may have been cut: read it again, larger
    }
}

const std::u16string& OwnPath() {
    // Initialised once even when threads race here; a failed read is kept too, as an empty path.
    static const std::u16string path = ReadOwnPath();
    return path;
}

}  // namespace

std::u16string GetModuleFileNameW() {
    {
        std::lock_guard guard(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    return OwnPath();
}

std::u16string GetModuleFolder() {
    // Working on one copy keeps the index and the text consistent if the override changes
    // meanwhile.
    const std::u16string path = GetModuleFileNameW();
    const std::size_t slash = FindLastSeparator(path);
    return slash == std::u16string::npos ? std::u16string() : ToNativePath(path.substr(0, slash + 1));
}

std::u16string GetModuleBaseName() {
    const std::u16string path = GetModuleFileNameW();
    const std::size_t slash = FindLastSeparator(path);
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

void SetModulePathForTests(std::u16string path) {
    std::lock_guard guard(g_mutex);
    g_override = std::move(path);
}

std::u16string GetTempPathW() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, which keeps back() below from meeting an empty string.
    std::u16string path = Utf8ToUtf16(dir != nullptr && *dir != '\0' ? dir : "/tmp");
    if (path.back() != u'/')
        path.push_back(u'/');
    return path;
}

std::u16string ToNativePath(std::u16string_view windowsPath) {
    std::u16string path(windowsPath);
    for (char16_t& c : path) {
        if (c == u'\\')
            c = u'/';
    }
    return path;
}

std::u16string PathJoin(std::u16string_view folder, std::u16string_view relative) {
    std::u16string path = ToNativePath(folder);
    if (!path.empty() && path.back() != u'/')
        path.push_back(u'/');
    // Leading separators are dropped, so "a" joined with "/b" gives "a/b" and not "a//b".
    const std::size_t start = relative.find_first_not_of(u"/\\");
    if (start != std::u16string_view::npos)
        path += ToNativePath(relative.substr(start));
    return path;
}

std::size_t FindLastSeparator(std::u16string_view path) {
    return path.find_last_of(u"/\\");
}

bool PathIsDirectoryW(std::u16string_view path) {
    if (path.empty())
        return false;
    const std::string native = Utf16ToUtf8(ToNativePath(path));
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace plat
