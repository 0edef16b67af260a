/*
 * Routes messages and two window operations by handle, from whichever thread the caller is on. A
 * handle that has a remote socket path goes out through PostToWindowSocket; a local one is looked
 * up in the window registry on the GUI thread. Posted messages pass through Deliver, where key and
 * mouse input runs the pre-translate chain, and key presses the dialog handling, before the window
 * procedure. Sent messages skip both and go straight to WindowProc.
 */
#include "platform/ui/messages.h"

#include <vector>

#include "platform/ui/pre_translate.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_socket.h"
#include "platform/ui/wnd.h"

namespace plat {
namespace detail {

// WM_CHAR (0x0102) and WM_RBUTTONUP (0x0205) fall inside the two ranges; WM_INITDIALOG (0x0110)
// and WM_MOUSELEAVE (0x02A3) lie just outside and are never offered to the chain.
bool IsInputMessage(UINT message) {
    return (message >= WM_KEYDOWN && message <= 0x0109) || (message >= WM_MOUSEMOVE && message <= 0x020E);
}

bool WalkPreTranslate(MSG& msg) {
    // Handles, not pointers: a handler may end windows of the chain.
    std::vector<HWND> chain;
    // A top-level window ends the chain without being asked for its parent, so input in a dialog
    // is not offered beyond the dialog.
    for (CWnd* w = LookupWindow(msg.hwnd); w; w = w->IsTopLevel() ? nullptr : w->GetParent())
        chain.push_back(w->GetSafeHwnd());
    for (HWND h : chain) {
        CWnd* w = LookupWindow(h);
        if (w && w->PreTranslateMessage(msg))
            return true;
    }
    return false;
}

}  // namespace detail

namespace {

void Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = detail::LookupWindow(hwnd);
    if (!wnd)
        return;
    if (detail::IsInputMessage(message)) {
        MSG msg{hwnd, message, wParam, lParam, POINT{}};
        if (detail::WalkPreTranslate(msg))
            return;
        // Look the handle up again: a handler that returned false may still have destroyed the
        // window, which would leave the old pointer dangling.
        wnd = detail::LookupWindow(hwnd);
        if (!wnd)
            return;
        if (message == WM_KEYDOWN) {
            CWnd* top = wnd->GetTopLevelParent();
            if (top && top->IsDialogMessage(msg))
                return;
            wnd = detail::LookupWindow(hwnd);
            if (!wnd)
                return;
        }
    }
    wnd->WindowProc(message, wParam, lParam);
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd)
        return 0;
    if (auto path = detail::RemoteSocketPath(hwnd))
        return PostToWindowSocket(*path, message, wParam, lParam) ? 1 : 0;
    if (!IsWindow(hwnd))
        return 0;
    // The arguments are copied because the caller has moved on when the job runs. A result of 1
    // means queued, not handled: if the window ends first, Deliver drops the message.
    PostToGuiThread([=] { Deliver(hwnd, message, wParam, lParam); });
    return 1;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd || detail::RemoteSocketPath(hwnd) || !IsWindow(hwnd))
        return 0;
    LRESULT result = 0;
    // Capturing by reference works because both branches below finish the call before this frame
    // ends. If the window has gone by then, result stays 0.
    auto call = [&] {
        if (CWnd* w = detail::LookupWindow(hwnd))
            result = w->WindowProc(message, wParam, lParam);
    };
    if (IsGuiThread())
        call();
    else
        RunOnGuiThread(call);
    return result;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    if (auto path = detail::RemoteSocketPath(hwnd))
        return PostToWindowSocket(*path, kRemoteShowMessage, static_cast<WPARAM>(cmd), 0) ? 1 : 0;
    BOOL result = 0;
    RunOnGuiThread([&] {
        if (CWnd* w = detail::LookupWindow(hwnd))
            result = w->ShowWindow(cmd);
    });
    return result;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (auto path = detail::RemoteSocketPath(hwnd)) {
        // Only show or hide crosses to the other process; position, size and order are left out.
        const int cmd = (flags & SWP_HIDEWINDOW) ? SW_HIDE : SW_SHOW;
        return PostToWindowSocket(*path, kRemoteShowMessage, static_cast<WPARAM>(cmd), 0) ? 1 : 0;
    }
    BOOL result = 0;
    RunOnGuiThread([&] {
        if (CWnd* w = detail::LookupWindow(hwnd))
            result = w->SetWindowPos(insertAfter, x, y, cx, cy, flags);
    });
    return result;
}

}  // namespace plat
