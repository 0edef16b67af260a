// CWnd messages: sending and posting, the message map, dispatch to the virtual handlers and
// their defaults, timers by id and mouse tracking.
#include "platform/ui/host_widget.h"
#include "platform/ui/window_socket.h"
#include "platform/ui/window_timers.h"
#include "platform/ui/wnd.h"

namespace plat {

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return plat::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return plat::PostMessage(m_hWnd, message, wParam, lParam);
}

// Calls the parent's WindowProc directly, so the parent has finished handling the notification
// when this returns. MAKEWPARAM puts the id in the low word and the code in the high word, the
// split that OnCommand undoes.
void CWnd::NotifyParent(unsigned notifyCode) {
    if (m_parent)
        m_parent->WindowProc(WM_COMMAND, MAKEWPARAM(m_id, notifyCode), HwndToLParam(m_hWnd));
}

// A handler registered with OnMessage replaces the standard handling: the matching virtual handler
// and DefWindowProc then run only if that handler calls them itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = m_messageMap.find(message);
    if (it != m_messageMap.end()) {
        Handler h = it->second;  // the handler may change the map
        return h(wParam, lParam);
    }
    return DispatchStandard(message, wParam, lParam);
}

LRESULT CWnd::DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam) {
    // The mouse messages carry the key flags in wParam and the position in lParam.
    using MouseHandler = void (CWnd::*)(UINT, POINT);
    static constexpr struct {
        UINT message;
        MouseHandler handler;
    } kMouseHandlers[] = {
        {WM_MOUSEMOVE, &CWnd::OnMouseMove},     {WM_LBUTTONDOWN, &CWnd::OnLButtonDown},
        {WM_LBUTTONUP, &CWnd::OnLButtonUp},     {WM_LBUTTONDBLCLK, &CWnd::OnLButtonDblClk},
        {WM_RBUTTONDOWN, &CWnd::OnRButtonDown}, {WM_RBUTTONUP, &CWnd::OnRButtonUp},
        {WM_MOUSEHOVER, &CWnd::OnMouseHover},
    };
    // Calling through a pointer to member still selects the override of a virtual handler, so one
    // table serves derived classes too.
    for (const auto& entry : kMouseHandlers) {
        if (entry.message == message) {
            (this->*entry.handler)(static_cast<UINT>(wParam), PointFromLParam(lParam));
            return 0;
        }
    }

    switch (message) {
        case WM_COMMAND:
            // An unmatched command returns 0 from OnCommand and goes no further; DefWindowProc is
            // not asked.
            return OnCommand(wParam, lParam);
        case WM_NOTIFY: {
            // Starts at 0 because OnNotify may leave it untouched, as the default does. The BOOL
            // that OnNotify returns is not used, so the sender sees just this value.
            LRESULT result = 0;
            OnNotify(wParam, lParam, &result);
            return result;
        }
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam));
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(wParam != 0);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_SIZE:
            // The width is in the low word and the height in the high word: 0x01E00280 gives 640
            // by 480. Both are read as signed 16-bit numbers.
            OnSize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_SYSCOLORCHANGE:
            OnSysColorChange();
            return 0;
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_NCLBUTTONDOWN:
            if (static_cast<LRESULT>(wParam) == HTCAPTION && m_widget)
                detail::BeginCaptionDrag(m_widget);
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_PAINT:
            UpdateWindow();
            return 0;
        case kRemoteShowMessage:
            // A wParam of 0 stands for SW_SHOW here and not for SW_HIDE, which has the same value,
            // so this message cannot hide the window.
            ShowWindow(wParam ? static_cast<int>(wParam) : SW_SHOW);
            SetForegroundWindow();
            return 0;
        default:
            return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG&) {
    return 0;
}

bool CWnd::IsDialogMessage(MSG&) {
    return false;
}

// Runs the first entry that fits, in order of registration. An entry without a code fits every
// code, so one registered early for an id hides later entries for that id.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(LOWORD(wParam));
    const unsigned code = HIWORD(wParam);
    for (const auto& e : m_commandMap) {
        if (e.id == id && (!e.code || *e.code == code)) {
            auto fn = e.fn;  // the handler may change the map
            fn();
            // Returning right after the call matters as well: the handler may have grown the
            // vector, which would invalidate the loop's iterators.
            return 1;
        }
    }
    return 0;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return 0;
}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnActivate(UINT) {}
void CWnd::OnShowWindow(bool) {}
// The default close destroys the window through DefWindowProc. An override that does not call this
// one keeps the window open.
void CWnd::OnClose() {
    DefWindowProc(WM_CLOSE, 0, 0);
}
void CWnd::OnSize(int, int) {}
void CWnd::OnMouseMove(UINT, POINT) {}
void CWnd::OnLButtonDown(UINT, POINT) {}
void CWnd::OnLButtonUp(UINT, POINT) {}
void CWnd::OnLButtonDblClk(UINT, POINT) {}
void CWnd::OnRButtonDown(UINT, POINT) {}
void CWnd::OnRButtonUp(UINT, POINT) {}
void CWnd::OnMouseHover(UINT, POINT) {}
void CWnd::OnKeyDown(UINT key) {
    DefWindowProc(WM_KEYDOWN, key, 0);
}

// A second handler for the same message replaces the first, unlike OnCommandId, which appends.
void CWnd::OnMessage(UINT message, Handler handler) {
    m_messageMap[message] = std::move(handler);
}

void CWnd::OnCommandId(int id, std::function<void()> handler) {
    m_commandMap.push_back(CommandEntry{id, std::nullopt, std::move(handler)});
}

// A notify code of 0 is matched as a real code; only the overload without a code accepts them all.
void CWnd::OnCommandId(int id, unsigned notifyCode, std::function<void()> handler) {
    m_commandMap.push_back(CommandEntry{id, notifyCode, std::move(handler)});
}

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) {
    if (!m_widget)
        return 0;
    // Created on first use. Ticks go through WindowProc, so a WM_TIMER handler in the message map
    // comes before OnTimer. The callback holds a bare this, so the timers must not outlive the
    // window.
    if (!m_timers)
        m_timers =
            std::make_unique<WindowTimers>([this](UINT_PTR timerId) { WindowProc(WM_TIMER, timerId, 0); });
    m_timers->Set(id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return m_timers && m_timers->Kill(id) ? 1 : 0;
}

bool CWnd::HasTimer(UINT_PTR id) const {
    return m_timers && m_timers->Has(id);
}

// ---- mouse tracking ----

void CWnd::TrackMouseLeave(bool hoverToo) {
    // Only records what is wanted; each call replaces the earlier hover choice.
    m_trackLeave = true;
    m_trackHover = hoverToo;
}

}  // namespace plat
