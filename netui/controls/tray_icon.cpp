/*
 * Keeps one notification area icon in step with a record that is passed to Shell_NotifyIcon. The
 * SetIcon overloads that take an id choose a loaded icon and end in the QIcon overload, which
 * decides between adding, changing and removing. That decision rests on m_record.hIcon, which is
 * null while no icon is shown. SetNotificationWnd has to come before SetIcon if the icon is to
 * report mouse events.
 */
#include "netui/controls/tray_icon.h"

#include <QCursor>

#include "netui/support/log.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

using namespace plat;

namespace {

// The order is that of m_icons: the constructor, GetIconId and SetIcon all rely on index 0 being
// 159, 1 being 158 and 2 being 157.
constexpr int kLoadedIds[3] = {CTrayIcon::kIconWeak, CTrayIcon::kIconStrong, CTrayIcon::kIconNoLink};

std::u16string Cut(std::u16string_view text, size_t chars) {
    return std::u16string(text.substr(0, chars));
}

// Copies of one icon share a cache key. Null icons match nothing, so GetIconId gives 0 while no
// icon is shown.
bool SameIcon(const QIcon& a, const QIcon& b) {
    return !a.isNull() && !b.isNull() && a.cacheKey() == b.cacheKey();
}

}  // namespace

CTrayIcon::CTrayIcon() {
    for (size_t i = 0; i < m_icons.size(); ++i) {
        // The 16 x 16 picture, with its twice-as-large version for screens at 200 %.
        m_icons[i] = LoadResourceIcon(kLoadedIds[i]);
    }
}

CTrayIcon::~CTrayIcon() {
    SetIcon(0);
}

void CTrayIcon::SetNotificationWnd(CWnd* wnd, UINT callbackMessage) {
    m_wnd = wnd;
    // The handle is read once, here, so the window must already be created; otherwise the handle
    // is null and NIF_MESSAGE stays off.
    m_record.hWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    m_record.uCallbackMessage = callbackMessage;
}

int CTrayIcon::GetIconId() const {
    for (size_t i = 0; i < m_icons.size(); ++i)
        if (SameIcon(m_record.hIcon, m_icons[i]))
            return kLoadedIds[i];
    return 0;
}

BOOL CTrayIcon::SetIcon(UINT iconId) {
    return SetIcon(iconId, u"", u"");
}

BOOL CTrayIcon::SetIcon(UINT iconId, std::u16string_view tip, std::u16string_view balloon) {
    if (iconId == 0)
        return SetIcon(QIcon(), tip, balloon);
    m_record.szTip = Cut(LoadStringResource(static_cast<int>(iconId)).value_or(std::u16string()), kTipChars);
    const QIcon& icon = iconId == kIconStrong ? m_icons[1] : iconId == kIconWeak ? m_icons[0] : m_icons[2];
    return SetIcon(icon, tip, balloon);
}

BOOL CTrayIcon::SetIcon(const QIcon& icon, std::u16string_view tip, std::u16string_view balloon) {
    netui::LogText(u"CTrayIcon:SetIcon()-1");
    m_record.uFlags = 0;
    DWORD command = NIM_ADD;
    netui::LogText(u"CTrayIcon:SetIcon()-2");
    if (!icon.isNull()) {
        // A stored icon means one is already shown, so it is modified rather than added a second
        // time.
        command = m_record.hIcon.isNull() ? NIM_ADD : NIM_MODIFY;
        m_record.hIcon = icon;
        m_record.uFlags |= NIF_ICON;
    } else {
        if (m_record.hIcon.isNull()) {
            netui::LogText(u"CTrayIcon:SetIcon()-End");
            return 1;  // nothing shown, nothing to remove
        }
        command = NIM_DELETE;
    }
    netui::LogText(u"CTrayIcon:SetIcon()-3");
    if (!tip.empty()) {
        m_record.szTip = Cut(tip, kTipChars);
        if (!m_record.szTip.empty())
            m_record.uFlags |= NIF_TIP;
    }
    netui::LogText(u"CTrayIcon:SetIcon()-4");
    // The balloon text is replaced on each add, change or removal, even by an empty one, so an
    // earlier balloon is not sent again.
    m_record.szInfo = Cut(balloon, kBalloonChars);
    m_record.szInfoTitle.clear();
    m_record.uFlags |= NIF_INFO;
    m_record.uTimeout = kBalloonMs;
    netui::LogText(u"CTrayIcon:SetIcon()-5");
    if (m_record.hWnd && m_record.uCallbackMessage)
        m_record.uFlags |= NIF_MESSAGE;
    netui::LogText(u"CTrayIcon:SetIcon()-6");
    const BOOL ok = Shell_NotifyIcon(command, m_record);
    netui::LogText(u"CTrayIcon:SetIcon()-7");
    // A failed change clears the icon as well, so the next call uses NIM_ADD instead of
    // NIM_MODIFY.
    if (command == NIM_DELETE || !ok)
        m_record.hIcon = QIcon();  // a failed add is tried again by the next call
    if (!ok)
        netui::LogPrintf(u"CTrayIcon:SetIcon() *** FAILED *** GetLastError = %d",
                         static_cast<int>(GetLastShellError()));
    netui::LogText(u"CTrayIcon:SetIcon()-End");
    return ok;
}

int CTrayIcon::ShowPopupMenu(CMenu* menu) {
    CMenu* sub = menu ? menu->GetSubMenu(0) : nullptr;
    if (!sub)
        return 0;
    const QPoint at = QCursor::pos();
    if (m_wnd && m_wnd->GetSafeHwnd()) {
        m_wnd->SetForegroundWindow();
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x(), at.y(), m_wnd);
        // Lets the menu close when the user clicks elsewhere, as the shell expects.
        m_wnd->PostMessage(WM_NULL, 0, 0);
    }
    // The result tells only that a submenu exists; it is 1 even when no window is set and no menu
    // was opened.
    return 1;
}
