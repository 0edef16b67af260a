/*
 * Runs a hidden main window that is driven by messages. The constructor maps the messages to
 * handlers, CreateWithoutTemplate creates the window above the screen, and OnInitDialog starts the
 * hide timer and hands the window to the ready callback. After the first tick hides it, the window
 * waits for messages that show it, log a stored value, set the close event or end the dialog.
 */
#include "netui/mainwnd/plain_main_window.h"

#include "netui/app/instance_guard.h"
#include "netui/app/netui_app.h"
#include "netui/app/wait_threads.h"
#include "netui/support/app_values.h"
#include "netui/support/language.h"
#include "netui/support/log.h"

namespace netui {
namespace {

constexpr plat::UINT_PTR kHideTimer = 1;

}  // namespace

std::unique_ptr<IAppMainWindow> CreateMainWindow(MainWindowReady onReady) {
    return std::make_unique<CPlainMainWindow>(std::move(onReady));
}

CPlainMainWindow::CPlainMainWindow(MainWindowReady onReady) : m_onReady(std::move(onReady)) {
    OnMessage(WM_APP_EXIT, &CPlainMainWindow::OnExit);
    OnMessage(WM_APP_SET_CLOSE_EVENT, &CPlainMainWindow::OnSetCloseEvent);
    OnMessage(WM_APP_SHOW_FROM_INSTANCE, &CPlainMainWindow::OnShowFromInstance);
    OnMessage(plat::WM_APP + 306, [](plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
        LogInit(1, u"");
        return 0;
    });
    OnMessage(plat::WM_APP + 307, [](plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
        LogInit(0, u"");
        return 0;
    });
    // The message carries no data of its own: its parameters are ignored and the value is read
    // from the application values by name.
    OnMessage(plat::WM_APP + 302, [this](plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
        LogHandedOverValue(u"ChangeProfile");
        return 0;
    });
    OnMessage(plat::WM_APP + 304, [this](plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
        LogHandedOverValue(u"DumpSSLogFile");
        return 0;
    });
    OnMessage(plat::WM_APP + 305, [this](plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
        LogHandedOverValue(u"DumpSWWPSLogFile");
        return 0;
    });
}

bool CPlainMainWindow::CreateWithoutTemplate(plat::CWnd*) {
    plat::CreateParams params;
    params.text = GetLangText(u"MAIN", u"MainTitle", kMainTitleDefault);
    params.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU;
    // Off the screen until the first timer tick hides it, as the main window starts.
    params.rect = plat::RECT{0, -1000, 564, -1000 + 337};
    return plat::CWnd::Create(params, nullptr);
}

plat::BOOL CPlainMainWindow::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kHideTimer, 1);
    // The callback comes after the window exists, so it can use Handle(); an empty callback is
    // skipped.
    if (m_onReady)
        m_onReady(*this);
    return 1;
}

void CPlainMainWindow::OnTimer(plat::UINT_PTR id) {
    if (id != kHideTimer)
        return CDialog::OnTimer(id);
    // The timer would otherwise keep firing and hide the window again after OnShowFromInstance has
    // shown it.
    KillTimer(kHideTimer);
    ShowWindow(plat::SW_HIDE);
}

plat::LRESULT CPlainMainWindow::OnExit(plat::WPARAM, plat::LPARAM) {
    CLogScope scope(u"SC_GUI ExitProces()");
    LogText(u"Hide Main Window - 7 - ExitProcess");
    ShowWindow(plat::SW_HIDE);
    // Ends the modal loop that RunModal started, so its caller gets control back.
    EndDialog(plat::IDOK);
    return 0;
}

plat::LRESULT CPlainMainWindow::OnSetCloseEvent(plat::WPARAM, plat::LPARAM) {
    LogText(u"****WM_SET_CLOSE_EVENT****");
    SetWaitToCloseEvent();
    return 0;
}

plat::LRESULT CPlainMainWindow::OnShowFromInstance(plat::WPARAM, plat::LPARAM) {
    CLogScope scope(u"CNetUIDlg::onShowWindow()");
    LogText(u"Show Main Window - 9 - onShowWindow");
    ShowWindow(plat::SW_SHOW);
    BringWindowToTop();
    return 0;
}

void CPlainMainWindow::LogHandedOverValue(const char16_t* valueName) {
    std::u16string value;
    const plat::LSTATUS code = ReadAppValue(valueName, value);
    // A failed read is logged too; the code in parentheses tells it from a value that is really
    // empty.
    LogPrintf(u"Handed over %s = [%s] (%d)", std::u16string(valueName), value, code);
}

}  // namespace netui
