// Posting to a window of another process, found by its title.
//
// Each top-level window with a title listens on a Unix socket in a per-user folder (by default
// $XDG_RUNTIME_DIR/plat-windows), named from a hash of its title, since a title is outside input.
// Only a fixed record (message number, wParam, lParam) crosses, only application messages
// (WM_USER and above) are accepted, and both ends check with SO_PEERCRED that the other side runs
// as the same user.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ui_types.h"

namespace plat {

// The folder the sockets live in. An empty folder restores the default. For tests and settings.
void SetWindowSocketFolder(const std::string& folder);
std::string WindowSocketFolder();

// The socket path for a window title (the title is compared without regard to case).
std::string WindowSocketPath(std::u16string_view title);

// True when a window of the same user listens at `path`.
bool ProbeWindowSocket(const std::string& path);

// Sends one record to the window listening at `path` and waits (up to two seconds) for its
// acknowledgement. False when nobody listens, the peer is another user, or it refused the record.
bool PostToWindowSocket(const std::string& path, UINT message, WPARAM wParam, LPARAM lParam);

// A request from another process to bring a window to the front (ShowWindow/SetWindowPos on a
// handle of another process travel as this message; wParam holds the show command).
inline constexpr UINT kRemoteShowMessage = 0x03F0;

// Listens for one window on the GUI thread and posts what arrives to `target`.
class WindowSocketListener {
public:
    WindowSocketListener(HWND target, std::u16string_view title);
    ~WindowSocketListener();
    WindowSocketListener(const WindowSocketListener&) = delete;
    WindowSocketListener& operator=(const WindowSocketListener&) = delete;

    bool IsListening() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat
