// The table of live windows: handles, titles for FindWindow, and handles that stand for windows of
// other processes (reached through their sockets). Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

class CWnd;

// The class name dialogs and message boxes answer to, as FindWindow(L"#32770", ...) expects.
inline constexpr char16_t kDialogClassName[] = u"#32770";

// First top-level window whose title equals `title` (without regard to case) and, when
// `className` is not null, whose class name matches. Windows of this process come first; then a
// window of another process of the same user, reached through its socket. Any thread.
HWND FindWindow(const char16_t* className, std::u16string_view title);

// True while `h` names a live window (for another process's window: while it still listens).
bool IsWindow(HWND h);

namespace detail {

HWND RegisterWindow(CWnd* wnd);
void UnregisterWindow(HWND h);
// The window object of a handle of this process; GUI thread only (only it destroys windows).
CWnd* LookupWindow(HWND h);
void UpdateWindowEntry(HWND h, std::u16string_view title, std::u16string_view className, bool topLevel);
// Handle for another process's window listening at `socketPath` (one handle per path).
HWND RegisterRemoteWindow(const std::string& socketPath);
std::optional<std::string> RemoteSocketPath(HWND h);
// Handles of this process's windows, oldest first.
std::vector<HWND> LiveWindows();

}  // namespace detail
}  // namespace plat
