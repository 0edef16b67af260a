// CTrayIcon: the program's icon in the notification area. It adds, changes and removes the icon,
// sets its tooltip (127 characters at most) and balloon text (255 at most, shown for 5000 ms),
// forwards mouse events to a window as its callback message and shows the tray menu.
#pragma once

#include <QIcon>
#include <array>
#include <string>

#include "platform/ui/shell_notify.h"

namespace plat {
class CMenu;
class CWnd;
}  // namespace plat

class CTrayIcon {
public:
    static constexpr int kIconStrong = 158;  // second loaded icon
    static constexpr int kIconWeak = 159;    // first loaded icon
    static constexpr int kIconNoLink = 157;  // third loaded icon, and any other id
    static constexpr size_t kTipChars = 127;
    static constexpr size_t kBalloonChars = 255;
    static constexpr plat::UINT kBalloonMs = 5000;

    CTrayIcon();
    virtual ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    void SetNotificationWnd(plat::CWnd* wnd, plat::UINT callbackMessage);
    // 159, 158 or 157 for the loaded icon shown now; 0 when none is.
    int GetIconId() const;

    // Shows the icon of that id (with its string resource as tooltip); 0 removes the icon.
    plat::BOOL SetIcon(plat::UINT iconId);
    plat::BOOL SetIcon(plat::UINT iconId, std::u16string_view tip, std::u16string_view balloon);
    // The core operation: a null icon removes the icon.
    plat::BOOL SetIcon(const QIcon& icon, std::u16string_view tip, std::u16string_view balloon);

    // Shows the menu's first submenu at the cursor for the notification window; 0 when the menu
    // has no first submenu, else 1.
    virtual int ShowPopupMenu(plat::CMenu* menu);

    const plat::NotifyIconData& Record() const { return m_record; }

private:
    plat::NotifyIconData m_record;
    std::array<QIcon, 3> m_icons;  // 159, 158, 157
    plat::CWnd* m_wnd = nullptr;
};
