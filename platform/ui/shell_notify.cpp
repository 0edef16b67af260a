/*
 * Keeps tray icons in a map keyed by window handle and icon id, and turns the add, modify and
 * delete commands into operations on QSystemTrayIcon. Shell_NotifyIcon hands each command to the
 * replacement shell if one is set, otherwise to the Qt one, and records the outcome for the
 * calling thread. Activating an icon posts a message to the owning window, so the window handles
 * it later and not inside the Qt signal.
 */
#include "platform/ui/shell_notify.h"

#include <QSystemTrayIcon>
#include <map>
#include <memory>

#include "platform/ui/messages.h"
#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

thread_local DWORD t_lastError = 0;

class QtTrayShell : public TrayShell {
public:
    BOOL Notify(DWORD command, const NotifyIconData& d, DWORD* error) override {
        const auto key = std::make_pair(d.hWnd, d.uID);
        auto it = m_icons.find(key);
        switch (command) {
            case NIM_ADD:
                // Adding the same window and id twice fails and leaves the first icon as it was;
                // changes have to go through NIM_MODIFY.
                if (it != m_icons.end() || !QSystemTrayIcon::isSystemTrayAvailable()) {
                    *error = ERROR_TRAY_UNAVAILABLE;
                    return 0;
                }
                it = m_icons.emplace(key, std::make_unique<Entry>()).first;
                // Fill in the picture and tooltip before show(), so that the icon does not appear
                // blank.
                Apply(*it->second, d);
                it->second->icon.show();
                return 1;
            case NIM_MODIFY:
                if (it == m_icons.end()) {
                    *error = ERROR_TRAY_UNAVAILABLE;
                    return 0;
                }
                Apply(*it->second, d);
                return 1;
            case NIM_DELETE:
                if (it == m_icons.end()) {
                    *error = ERROR_TRAY_UNAVAILABLE;
                    return 0;
                }
                // Destroying the entry takes the icon off the tray and ends its signal connection,
                // so the pointer captured in Apply is not used afterwards.
                m_icons.erase(it);
                return 1;
            default:
                *error = ERROR_INVALID_PARAMETER;
                return 0;
        }
    }

private:
    struct Entry {
        QSystemTrayIcon icon;
        HWND hwnd = nullptr;
        UINT id = 0;
        UINT callback = 0;
        bool connected = false;
    };

    static void Apply(Entry& e, const NotifyIconData& d) {
        e.hwnd = d.hWnd;
        e.id = d.uID;
        // The flags say which fields count: a modify with only NIF_TIP leaves the callback and the
        // picture as they were.
        if (d.uFlags & NIF_MESSAGE)
            e.callback = d.uCallbackMessage;
        if (d.uFlags & NIF_ICON)
            e.icon.setIcon(d.hIcon);
        if (d.uFlags & NIF_TIP)
            e.icon.setToolTip(ToQString(d.szTip));
        // Connect once per entry. Otherwise each NIM_MODIFY would add a connection, and one click
        // would post several messages.
        if (!e.connected) {
            e.connected = true;
            Entry* self = &e;
            QObject::connect(&e.icon, &QSystemTrayIcon::activated, &e.icon,
                             [self](QSystemTrayIcon::ActivationReason reason) {
                                 // The entry is read at click time, so a callback number changed
                                 // by a later modify takes effect. Without a number or a window
                                 // the click is dropped.
                                 if (!self->callback || !self->hwnd)
                                     return;
                                 LPARAM mouse = WM_LBUTTONDOWN;
                                 if (reason == QSystemTrayIcon::Context)
                                     mouse = WM_RBUTTONUP;
                                 else if (reason == QSystemTrayIcon::DoubleClick)
                                     mouse = WM_LBUTTONDBLCLK;
                                 PostMessage(self->hwnd, self->callback, self->id, mouse);
                             });
        }
        if ((d.uFlags & NIF_INFO) && !d.szInfo.empty())
            e.icon.showMessage(ToQString(d.szInfoTitle), ToQString(d.szInfo), QSystemTrayIcon::Information,
                               static_cast<int>(d.uTimeout));
    }

    // Entries sit on the heap because the activation handler keeps a raw pointer to its entry,
    // whose address must not change.
    std::map<std::pair<HWND, UINT>, std::unique_ptr<Entry>> m_icons;
};

TrayShell* g_shell = nullptr;  // GUI thread only

TrayShell& CurrentShell() {
    static QtTrayShell* qtShell = new QtTrayShell;  // kept to the end: icons must not outlive Qt
    return g_shell ? *g_shell : *qtShell;
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD command, const NotifyIconData& data) {
    DWORD error = 0;
    const BOOL ok = CurrentShell().Notify(command, data, &error);
    // A success resets the code to 0, so an old error does not linger.
    t_lastError = ok ? 0 : error;
    return ok;
}

DWORD GetLastShellError() {
    return t_lastError;
}

void SetTrayShell(TrayShell* shell) {
    g_shell = shell;
}

}  // namespace plat
