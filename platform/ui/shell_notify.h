// The notification-area icon service (Shell_NotifyIconW's place), on QSystemTrayIcon.
//
// A record names the window and the icon id, the icon, tooltip and balloon; the commands add,
// modify and delete. Mouse events on the icon come back to the window as its callback message
// with the mouse message in lParam (WM_LBUTTONDOWN for a click, WM_RBUTTONUP for the context
// request, WM_LBUTTONDBLCLK). Tests can put a shell of their own in place.
#pragma once

#include <QIcon>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 0x01;
inline constexpr UINT NIF_ICON = 0x02;
inline constexpr UINT NIF_TIP = 0x04;
inline constexpr UINT NIF_INFO = 0x10;
// The error a failed call leaves when no notification area answers.
inline constexpr DWORD ERROR_TRAY_UNAVAILABLE = ERROR_TIMEOUT;  // as the shell reports it

struct NotifyIconData {
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    QIcon hIcon;
    std::u16string szTip;        // up to 127 characters
    std::u16string szInfo;       // up to 255 characters
    std::u16string szInfoTitle;  // up to 63 characters
    UINT uTimeout = 0;           // balloon time in ms
};

class TrayShell {
public:
    virtual ~TrayShell() = default;
    // Returns nonzero on success; on failure sets *error.
    virtual BOOL Notify(DWORD command, const NotifyIconData& data, DWORD* error) = 0;
};

// GUI thread. The last error of a failed call is kept per thread (GetLastError).
BOOL Shell_NotifyIcon(DWORD command, const NotifyIconData& data);
DWORD GetLastShellError();

// Replaces the shell (not owned); nullptr restores the Qt one.
void SetTrayShell(TrayShell* shell);

}  // namespace plat
