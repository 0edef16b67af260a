/*
 * Keeps one mutex-guarded table for the whole process that maps handle numbers to windows. A
 * window first gets a bare entry; its title, class name and top-level flag are filled in by a
 * later update, and only then can a search by title match it. A window of another process has an
 * entry with a null object pointer and a socket path, which is how later calls tell the two kinds
 * apart. The lock covers table work only, and socket probes run outside it.
 */
#include "platform/ui/window_registry.h"

#include <QString>
#include <map>
#include <mutex>

#include "platform/ui/qt_convert.h"
#include "platform/ui/window_socket.h"

namespace plat {
namespace {

struct Entry {
    CWnd* wnd = nullptr;  // null for another process's window
    std::u16string title;
    std::u16string className;
    bool topLevel = false;
    std::string remotePath;
};

struct Registry {
    std::mutex mutex;
    std::map<std::uintptr_t, Entry> entries;  // ordered by handle, that is by creation
    std::uintptr_t next = 0x10000;            // small numbers stay free for HWND_TOPMOST and friends
};

Registry& TheRegistry() {
    static Registry* r = new Registry;  // outlives every window, also during exit
    return *r;
}

bool SameTitle(std::u16string_view a, std::u16string_view b) {
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

namespace detail {

HWND RegisterWindow(CWnd* wnd) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Numbers only count up and are not reused after an erase, so a stale handle finds nothing
    // instead of a newer window.
    const std::uintptr_t id = r.next++;
    r.entries[id].wnd = wnd;
    return HwndFromNumber(id);
}

void UnregisterWindow(HWND h) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.entries.erase(HwndNumber(h));
}

// Null means either an unknown handle or one that stands for another process's window.
CWnd* LookupWindow(HWND h) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(HwndNumber(h));
    return it == r.entries.end() ? nullptr : it->second.wnd;
}

void UpdateWindowEntry(HWND h, std::u16string_view title, std::u16string_view className, bool topLevel) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(HwndNumber(h));
    if (it == r.entries.end())
        return;
    it->second.title = title;
    it->second.className = className;
    it->second.topLevel = topLevel;
}

HWND RegisterRemoteWindow(const std::string& socketPath) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Finding the same remote window again returns its existing entry, so the handles compare
    // equal and the table does not grow.
    for (const auto& [id, e] : r.entries)
        if (!e.wnd && e.remotePath == socketPath)
            return HwndFromNumber(id);
    const std::uintptr_t id = r.next++;
    r.entries[id].remotePath = socketPath;
    return HwndFromNumber(id);
}

std::optional<std::string> RemoteSocketPath(HWND h) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(HwndNumber(h));
    if (it == r.entries.end() || it->second.wnd)
        return std::nullopt;
    return it->second.remotePath;
}

std::vector<HWND> LiveWindows() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<HWND> out;
    for (const auto& [id, e] : r.entries)
        if (e.wnd)
            out.push_back(HwndFromNumber(id));
    return out;
}

}  // namespace detail

HWND FindWindow(const char16_t* className, std::u16string_view title) {
    {
        // The inner block ends the lock before the probe, which may block, and before
        // RegisterRemoteWindow, which takes the same non-recursive mutex.
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        for (const auto& [id, e] : r.entries) {
            // A new entry has topLevel false until UpdateWindowEntry runs, so a window still being
            // built is skipped.
            if (!e.wnd || !e.topLevel || !SameTitle(e.title, title))
                continue;
            if (className && e.className != std::u16string_view(className))
                continue;
            return HwndFromNumber(id);
        }
    }
    // Class names do not cross the socket, so only a search for any class or for the dialog class
    // goes on to other processes.
    if (className && std::u16string_view(className) != kDialogClassName)
        return nullptr;
    const std::string path = WindowSocketPath(title);
    if (!ProbeWindowSocket(path))
        return nullptr;
    return detail::RegisterRemoteWindow(path);
}

bool IsWindow(HWND h) {
    if (!h)
        return false;
    if (auto path = detail::RemoteSocketPath(h))
        return ProbeWindowSocket(*path);
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.entries.count(HwndNumber(h)) != 0;
}

}  // namespace plat
