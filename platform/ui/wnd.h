// CWnd: a window of the layer. It owns one Qt widget (created on the GUI thread), a handle that
// other threads post to, a message map, timers by id and the window operations the dialogs use.
//
// Handlers run on the GUI thread. Messages go through WindowProc: first the message map
// (OnMessage / OnCommandId entries), then the virtual handlers below, then DefWindowProc.
//
// The definitions are split by concern: wnd_lifetime.cpp (creation, subclassing, destruction),
// wnd_messages.cpp (dispatch, message map, timers), wnd_attributes.cpp (text, font, style, family),
// wnd_placement.cpp (show, move, coordinates, focus) and wnd_paint.cpp (painting and colours).
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

class QPainter;
class QWidget;
class QObject;

namespace plat {

class WindowTimers;
class WindowSocketListener;

// What a WM_CTLCOLOR handler answers for one control: the text colour, the colour behind the text,
// whether the text is drawn transparently, and the brush that fills the control's background.
struct CtlColor {
    std::optional<QColor> text;
    std::optional<QColor> textBackground;
    bool transparent = false;
    std::optional<QBrush> brush;
};

// Parameters of a window's creation; rect is in the parent's client coordinates (screen for
// top-level windows).
struct CreateParams {
    std::u16string text;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    RECT rect;
    int id = 0;
    std::optional<QFont> font;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- creation and lifetime (GUI thread) ----
    bool Create(const CreateParams& params, CWnd* parent);
    // Takes the place of the parent's control `id`: same position, size, text, style and font.
    bool SubclassDlgItem(int id, CWnd* parent);
    void DestroyWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }
    QWidget* GetWidget() const;
    // The window object behind a widget (the nearest one up the widget tree), or null.
    static CWnd* FromWidget(const QWidget* widget);
    static CWnd* FromHandle(HWND hwnd);  // GUI thread

    // ---- messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Offered every key and mouse message aimed at this window or its children first; TRUE eats it.
    virtual BOOL PreTranslateMessage(MSG& msg);
    // Dialog keyboard handling (Enter, Escape) for key messages inside this top-level window;
    // true when handled. The default handles nothing.
    virtual bool IsDialogMessage(MSG& msg);

    // ---- timers by id (GUI thread); the period runs on the layer's clock ----
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const;

    // ---- text, font, identity ----
    void SetWindowText(std::u16string_view text);
    std::u16string GetWindowText() const;
    void SetDlgItemText(int id, std::u16string_view text);
    std::u16string GetDlgItemText(int id) const;
    void SetFont(const QFont& font, bool redraw = true);
    QFont GetFont() const;
    int GetDlgCtrlID() const { return m_id; }
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetTopLevelParent();
    // The most recent visible top-level window owned by this one, or this window.
    CWnd* GetLastActivePopup();
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    void ModifyStyle(DWORD remove, DWORD add);
    void ModifyStyleEx(DWORD remove, DWORD add);
    // The class name FindWindow matches ("#32770" for dialogs).
    virtual std::u16string ClassName() const { return u"PlatWindow"; }
    // Which WM_CTLCOLOR kind this window asks its parent for.
    virtual UINT CtlColorType() const { return CTLCOLOR_STATIC; }
    bool IsTopLevel() const { return (m_style & WS_CHILD) == 0; }

    // ---- visibility, position, state ----
    BOOL ShowWindow(int cmd);
    bool IsWindowVisible() const;
    BOOL EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT& rect, bool repaint = true);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;  // screen coordinates
    void GetClientRect(RECT* rect) const;  // 0,0 to width,height
    void ScreenToClient(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);  // over the owner, or the screen
    bool IsTopMost() const;
    void SetFocus();
    void SetForegroundWindow();
    void BringWindowToTop();
    void Invalidate(bool erase = true);
    void InvalidateRect(const RECT* rect, bool erase = true);
    void UpdateWindow();  // paints pending areas now
    void SetWindowCursor(const QCursor& cursor);
    void UnsetWindowCursor();
    // Mouse-leave (and hover) tracking: the next leave sends one WM_MOUSELEAVE, the mouse resting
    // for 400 ms sends one WM_MOUSEHOVER, as TrackMouseEvent does.
    void TrackMouseLeave(bool hoverToo = false);

    // ---- message map ----
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
    void OnMessage(UINT message, Handler handler);
    template <class T>
    void OnMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        OnMessage(message, [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); });
    }
    // WM_COMMAND from control `id` (any notification code unless one is given).
    void OnCommandId(int id, std::function<void()> handler);
    void OnCommandId(int id, unsigned notifyCode, std::function<void()> handler);

protected:
    // The widget this window shows; the default paints through OnPaint and forwards input.
    virtual QWidget* CreateWidget(QWidget* parent);
    // Called once the widget exists and the handle is live.
    virtual void OnCreate() {}
    // Pushes the stored window text into the widget (title, caption, edit text).
    virtual void ApplyWindowText();
    // The text as the widget holds it now (an edit's contents, for example).
    virtual std::u16string ReadWindowText() const { return m_text; }

    // Virtual handlers reached through WindowProc; their defaults do what the system would.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnActivate(UINT state);
    virtual void OnShowWindow(bool show);
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void OnSize(int width, int height);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnMouseLeave() {}
    virtual void OnMouseHover(UINT flags, POINT point);
    virtual void OnKeyDown(UINT key);
    virtual void OnSysColorChange() {}

public:
    // Painting: OnEraseBkgnd fills the background (unless WS_EX_TRANSPARENT), then OnPaint draws.
    virtual void OnEraseBkgnd(QPainter& painter);
    virtual void OnPaint(QPainter& painter);
    // WM_CTLCOLOR: asked by `control` (a child) before it paints; return true when answered.
    // The default lets the control answer for itself (message reflection).
    virtual bool OnCtlColor(CtlColor& colors, CWnd* control, UINT ctlType);
    // The reflected form a control may answer for itself.
    virtual bool CtlColorReflect(CtlColor& colors, UINT ctlType);
    // The colours a control paints with: its parent's WM_CTLCOLOR answer.
    CtlColor QueryCtlColor(UINT ctlType);

    // Internal: called by the widget glue.
    void WidgetGone();
    bool LeaveTracked() const { return m_trackLeave; }
    bool HoverTracked() const { return m_trackHover; }
    void ClearTracking() { m_trackLeave = m_trackHover = false; }

protected:
    // A subclassing window may change what it takes over (make itself owner-drawn, for example).
    virtual void AdjustSubclassParams(CreateParams&) {}
    // A control of this window was replaced by a subclassing window (see SubclassDlgItem).
    virtual void OnDlgItemReplaced(int id, CWnd* old);
    void AttachChild(CWnd* child);
    void DetachChild(CWnd* child);
    void ApplyStyleToWidget();
    void ListenIfTopLevel();
    // A control tells its parent: WM_COMMAND with this window's id and `notifyCode`.
    void NotifyParent(unsigned notifyCode);
    QObject* Context() const { return m_context.get(); }

    HWND m_hWnd = nullptr;
    std::u16string m_text;

private:
    LRESULT DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam);
    void DetachFromWidget();

    QPointer<QWidget> m_widget;
    CWnd* m_parent = nullptr;
    std::vector<CWnd*> m_children;
    int m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    bool m_trackLeave = false;
    bool m_trackHover = false;
    std::unordered_map<UINT, Handler> m_messageMap;
    struct CommandEntry {
        int id;
        std::optional<unsigned> code;
        std::function<void()> fn;
    };
    std::vector<CommandEntry> m_commandMap;
    std::unique_ptr<QObject> m_context;  // owner of Qt connections made on this window's behalf
    std::unique_ptr<WindowTimers> m_timers;
    std::unique_ptr<WindowSocketListener> m_listener;
};

// Mouse positions travel in lParam as in Windows.
inline POINT PointFromLParam(LPARAM l) {
    return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

}  // namespace plat
