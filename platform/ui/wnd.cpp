/*
 * Puts a window class with Win32-style calls and messages on top of a Qt widget. Create makes the
 * widget, registers a handle and enters the window in its parent's child list. WindowProc then
 * tries the registered handlers first, next the standard On methods, and last DefWindowProc. The
 * style bits kept here record the visible, enabled and topmost state and are carried over to the
 * widget. The widget can go away by itself or inside a handler, so m_widget is tested again after
 * such calls, and both ways of ending meet in DetachFromWidget.
 */
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_socket.h"
#include "platform/ui/window_timers.h"

namespace plat {
namespace {

// Marks a widget with its window's handle number. A number can be checked against the registry, so
// an outdated mark gives null and not a dangling pointer.
constexpr char kHandleProperty[] = "platHwnd";

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Handlers may capture the derived object, which is gone by now.
    m_messageMap.clear();
    m_commandMap.clear();
    // Widgets belong to the GUI thread, so another thread hands the destruction over. If that
    // fails, the widget itself is not deleted and only the links to it are cut.
    if (m_widget) {
        if (IsGuiThread())
            DestroyWindow();
        else if (!RunOnGuiThread([this] { DestroyWindow(); }))
            DetachFromWidget();
    }
    // Children are separate objects that this one does not own, so they are unlinked and not
    // deleted.
    for (CWnd* child : m_children)
        child->m_parent = nullptr;
    if (m_parent)
        m_parent->DetachChild(this);
}

QWidget* CWnd::GetWidget() const { return m_widget.data(); }

CWnd* CWnd::FromHandle(HWND hwnd) { return detail::LookupWindow(hwnd); }

// Climbs from the given widget to the nearest one that carries a handle, so an inner widget
// resolves to the window around it.
CWnd* CWnd::FromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHandleProperty);
        if (v.isValid())
            return detail::LookupWindow(HwndFromNumber(static_cast<std::uintptr_t>(v.toULongLong())));
    }
    return nullptr;
}

QWidget* CWnd::CreateWidget(QWidget* parent)
{
    return new detail::HostWidget<QWidget>(this, detail::HostMode::Custom, parent);
}

bool CWnd::Create(const CreateParams& params, CWnd* parent)
{
    if (m_widget || !QApplication::instance())
        return false;
    EnsureGuiThreadQueue();
    detail::InstallApplicationFilter();
    // An object may be created again after its window has ended. It is then still in the old
    // parent's list, which must not keep it when the parent changes.
    if (m_parent && m_parent != parent)
        m_parent->DetachChild(this);
    m_parent = parent;
    m_id = params.id;
    m_style = params.style;
    m_exStyle = params.exStyle;
    m_text = params.text;

    QWidget* w = CreateWidget(parent ? parent->GetWidget() : nullptr);
    if (!w)
        return false;
    m_widget = w;
    m_hWnd = detail::RegisterWindow(this);
    w->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(HwndNumber(m_hWnd)));
    m_context = std::make_unique<QObject>();
    // m_context is the receiver, so resetting it in DetachFromWidget cuts this connection before a
    // deliberate delete. WidgetGone therefore runs only when the widget goes by itself.
    QObject::connect(w, &QObject::destroyed, m_context.get(), [this] { WidgetGone(); });
    if (parent)
        parent->AttachChild(this);
    if (params.font)
        w->setFont(*params.font);
    ApplyStyleToWidget();
    // For a top-level window, move places the outer frame while resize sets the size inside it;
    // setGeometry would place the inner area and push the frame above the wanted position.
    if (IsTopLevel()) {
        w->move(params.rect.left, params.rect.top);
        w->resize(std::max(params.rect.Width(), 0), std::max(params.rect.Height(), 0));
    } else {
        w->setGeometry(ToQRect(params.rect));
    }
    ApplyWindowText();
    detail::UpdateWindowEntry(m_hWnd, m_text, ClassName(), IsTopLevel());
    OnCreate();
    // OnCreate may destroy the window, and Create then reports failure.
    if (!m_widget)
        return false;
    m_widget->setVisible((m_style & WS_VISIBLE) != 0);
    // Comes last, so that messages from other processes can arrive only once the window is
    // complete.
    ListenIfTopLevel();
    return true;
}

// Takes a control over by rebuilding it: id, text, styles, font and geometry are read from the old
// window, which is then destroyed, and this object creates its own widget from them.
bool CWnd::SubclassDlgItem(int id, CWnd* parent)
{
    if (!parent || m_widget)
        return false;
    CWnd* old = parent->GetDlgItem(id);
    if (!old || !old->GetWidget())
        return false;
    CreateParams p;
    p.id = id;
    p.text = old->GetWindowText();
    p.style = old->GetStyle();
    p.exStyle = old->GetExStyle();
    p.font = old->GetWidget()->font();
    p.rect = FromQRect(old->GetWidget()->geometry());
    // Keep the control's place in the stacking order.
    QWidget* above = nullptr;
    if (QWidget* pw = parent->GetWidget()) {
        // Qt lists sibling widgets from bottom to top, so the next one in the list lies directly
        // above the old control.
        const auto siblings = pw->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const auto pos = siblings.indexOf(old->GetWidget());
        if (pos >= 0 && pos + 1 < siblings.size())
            above = siblings[pos + 1];
    }
    AdjustSubclassParams(p);
    // Must come before Create: GetDlgItem skips windows without a widget, so from here on the id
    // no longer leads to the old control, even though that one stays in the parent's list.
    old->DestroyWindow();
    parent->OnDlgItemReplaced(id, old);
    if (!Create(p, parent))
        return false;
    if (above && above->parentWidget() == m_widget->parentWidget())
        m_widget->stackUnder(above);
    return true;
}

void CWnd::DestroyWindow()
{
    if (!m_widget)
        return;
    // Handlers may change m_children during the loop, so it runs over a copy. A child deleted
    // meanwhile has left the live list through DetachChild, and the search keeps its old pointer
    // from being followed.
    const auto kids = m_children;
    for (CWnd* child : kids)
        if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
            child->DestroyWindow();
    // Sent while the widget and the handle still exist, so OnDestroy can use both. The widget is
    // tested again afterwards because the handler may have ended it.
    WindowProc(WM_DESTROY, 0, 0);
    if (!m_widget)
        return;
    QWidget* w = m_widget.data();
    DetachFromWidget();
    if (detail::WidgetEventDepth() > 0) {
        // Deletion waits for the event loop here, and hiding makes the window disappear at once
        // all the same.
        w->hide();
        w->deleteLater();  // it may be handling the event that ended it
    } else {
        delete w;
    }
}

// Undoes what Create set up, whether the widget is still there or already gone. A second call
// finds nothing left to undo.
void CWnd::DetachFromWidget()
{
    // These three can call back into this object, so they go before the widget and the handle are
    // let go.
    m_timers.reset();
    m_listener.reset();
    m_context.reset();
    if (QWidget* w = m_widget.data()) {
        // The widget may live on until a deferred delete, so it loses its handle mark and its link
        // to this object now.
        w->setProperty(kHandleProperty, QVariant());
        if (auto* link = dynamic_cast<detail::HostLink*>(w))
            link->Detach();
    }
    m_widget.clear();
    if (m_hWnd)
        detail::UnregisterWindow(m_hWnd);
    m_hWnd = nullptr;
    // The link to the parent stays until this object ends: the parent may outlive the window.
}

// On this path no WM_DESTROY is sent, since there is no widget left for a handler to use.
void CWnd::WidgetGone()
{
    // The widget went with its Qt parent or the application.
    m_widget.clear();
    // With m_widget empty, this skips the widget part, which would reach into an object that is
    // being destroyed.
    DetachFromWidget();
}

void CWnd::AttachChild(CWnd* child)
{
    // A window created again under the same parent is still in the list from before and must not
    // appear twice.
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
}

void CWnd::DetachChild(CWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

void CWnd::ApplyStyleToWidget()
{
    QWidget* w = m_widget.data();
    if (!w)
        return;
    w->setEnabled((m_style & WS_DISABLED) == 0);
    if (!IsTopLevel()) {
        if (w->isWindow() && w->parentWidget())
            w->setWindowFlags(Qt::Widget);  // a child dialog sits inside its parent
        return;
    }
    Qt::WindowFlags flags = ClassName() == kDialogClassName ? Qt::Dialog : Qt::Window;
    // WS_CAPTION consists of two bits and both must be set; WS_BORDER alone gives no title bar.
    if ((m_style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    if (m_exStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (m_exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides the widget, so it is called only when the flags differ, and a visible
    // widget is shown again.
    if (w->windowFlags() != flags) {
        const bool visible = w->isVisible();
        w->setWindowFlags(flags);
        if (visible)
            w->show();
    }
}

void CWnd::ListenIfTopLevel()
{
    // The socket path follows from the title, so a new title needs a new listener. The old one
    // goes first, which removes its file before the new one binds. A window without a title does
    // not listen.
    m_listener.reset();
    if (m_widget && IsTopLevel() && !m_text.empty())
        m_listener = std::make_unique<WindowSocketListener>(m_hWnd, m_text);
}

void CWnd::ApplyWindowText()
{
    if (!m_widget)
        return;
    if (IsTopLevel())
        m_widget->setWindowTitle(ToQString(m_text));
    else
        m_widget->update();
}

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Qualified, because the plain name would find this method again instead of the free function.
    return plat::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return plat::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered handler replaces the standard dispatch of its message altogether; nothing runs
    // after it.
    auto it = m_messageMap.find(message);
    if (it != m_messageMap.end()) {
        Handler h = it->second;  // the handler may change the map
        return h(wParam, lParam);
    }
    return DispatchStandard(message, wParam, lParam);
}

LRESULT CWnd::DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Unpacked up front for every message, but only the mouse cases read these two values.
    const POINT pt = PointFromLParam(lParam);
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        // The answer comes back through result. The return value of OnNotify is not used, so a
        // notification that nobody handles gives 0.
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
        // The width is in the low word and the height in the high one: 0x00C80140 gives 320 by
        // 200.
        OnSize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, pt);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, pt);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, pt);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, pt);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_MOUSEHOVER:
        OnMouseHover(flags, pt);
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

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
        // Lets a control send this message with HTCAPTION to move the window as if its title bar
        // were dragged.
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
        // A wParam of 0 counts as no command given and becomes SW_SHOW.
        ShowWindow(wParam ? static_cast<int>(wParam) : SW_SHOW);
        SetForegroundWindow();
        return 0;
    default:
        (void)lParam;
        return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG&) { return 0; }

bool CWnd::IsDialogMessage(MSG&) { return false; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The id is in the low word and the notification code in the high one: 0x00020064 is id 100
    // with code 2.
    const int id = static_cast<int>(LOWORD(wParam));
    const unsigned code = HIWORD(wParam);
    // The first match in order of registration wins. An entry without a code fits every code, so
    // it hides a more exact one for the same id that was added later.
    for (const auto& e : m_commandMap) {
        if (e.id == id && (!e.code || *e.code == code)) {
            // Called through a copy, because the handler may add entries and so move the vector's
            // storage.
            auto fn = e.fn;
            fn();
            return 1;
        }
    }
    return 0;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return 0; }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnActivate(UINT) {}
void CWnd::OnShowWindow(bool) {}
// Reaches DestroyWindow by way of DefWindowProc, so closing ends the window by default.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }
void CWnd::OnSize(int, int) {}
void CWnd::OnMouseMove(UINT, POINT) {}
void CWnd::OnLButtonDown(UINT, POINT) {}
void CWnd::OnLButtonUp(UINT, POINT) {}
void CWnd::OnLButtonDblClk(UINT, POINT) {}
void CWnd::OnRButtonDown(UINT, POINT) {}
void CWnd::OnRButtonUp(UINT, POINT) {}
void CWnd::OnMouseHover(UINT, POINT) {}
void CWnd::OnKeyDown(UINT key) { DefWindowProc(WM_KEYDOWN, key, 0); }

// There is one handler per message, and a second registration replaces the first. Command entries,
// in contrast, are kept side by side.
void CWnd::OnMessage(UINT message, Handler handler) { m_messageMap[message] = std::move(handler); }

void CWnd::OnCommandId(int id, std::function<void()> handler)
{
    m_commandMap.push_back(CommandEntry{id, std::nullopt, std::move(handler)});
}

void CWnd::OnCommandId(int id, unsigned notifyCode, std::function<void()> handler)
{
    m_commandMap.push_back(CommandEntry{id, notifyCode, std::move(handler)});
}

void CWnd::OnDlgItemReplaced(int, CWnd*) {}

// ---- painting and colours ----

void CWnd::OnEraseBkgnd(QPainter& painter)
{
    // A brush from the colour query comes first. Without one, a top-level window falls back to its
    // palette, while a child fills nothing here.
    const CtlColor c = QueryCtlColor(IsTopLevel() ? CTLCOLOR_DLG : CtlColorType());
    const QRect r = painter.window();
    if (c.brush)
        painter.fillRect(r, *c.brush);
    else if (IsTopLevel() && m_widget)
        painter.fillRect(r, m_widget->palette().window());
}

void CWnd::OnPaint(QPainter&) {}

bool CWnd::OnCtlColor(CtlColor& colors, CWnd* control, UINT ctlType)
{
    if (control && control != this)
        return control->CtlColorReflect(colors, ctlType);
    return false;
}

bool CWnd::CtlColorReflect(CtlColor&, UINT) { return false; }

CtlColor CWnd::QueryCtlColor(UINT ctlType)
{
    CtlColor c;
    // A dialog, or a window without a parent, asks itself; a control asks its parent. The returned
    // flag is not needed, since an unanswered query leaves c at its defaults.
    if (ctlType == CTLCOLOR_DLG || !m_parent)
        OnCtlColor(c, this, ctlType);
    else
        m_parent->OnCtlColor(c, this, ctlType);
    return c;
}

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!m_widget)
        return 0;
    // Made on first use. A timer calls WindowProc directly and not through the message queue, so
    // WM_TIMER is handled as soon as the Qt timer fires.
    if (!m_timers)
        m_timers = std::make_unique<WindowTimers>([this](UINT_PTR timerId) { WindowProc(WM_TIMER, timerId, 0); });
    m_timers->Set(id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_timers && m_timers->Kill(id) ? 1 : 0; }

bool CWnd::HasTimer(UINT_PTR id) const { return m_timers && m_timers->Has(id); }

// ---- text, font, identity ----

void CWnd::SetWindowText(std::u16string_view text)
{
    // Compared before m_text is overwritten. Restarting the listener for an unchanged title would
    // take its socket away for a moment and cut off connected senders.
    const bool changed = m_text != text;
    m_text = text;
    ApplyWindowText();
    if (m_hWnd && changed) {
        detail::UpdateWindowEntry(m_hWnd, m_text, ClassName(), IsTopLevel());
        if (IsTopLevel())
            ListenIfTopLevel();
    }
}

std::u16string CWnd::GetWindowText() const { return ReadWindowText(); }

void CWnd::SetDlgItemText(int id, std::u16string_view text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::u16string CWnd::GetDlgItemText(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::u16string();
}

void CWnd::SetFont(const QFont& font, bool redraw)
{
    if (!m_widget)
        return;
    m_widget->setFont(font);
    if (redraw)
        m_widget->update();
}

QFont CWnd::GetFont() const { return m_widget ? m_widget->font() : QApplication::font(); }

CWnd* CWnd::GetDlgItem(int id) const
{
    // Only direct children count. A child whose window has ended may still be listed and is passed
    // over; of several with the same id, the first in the list is taken.
    for (CWnd* c : m_children)
        if (c->m_id == id && c->m_widget)
            return c;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent()
{
    CWnd* w = this;
    // Stops at the first top-level window, so an owned dialog is its own answer although it has a
    // parent.
    while (w->m_parent && !w->IsTopLevel())
        w = w->m_parent;
    return w;
}

CWnd* CWnd::GetLastActivePopup()
{
    CWnd* best = this;
    // Looks at windows owned directly by this one, not at popups of popups. With no visible match
    // the result is this window itself.
    for (HWND h : detail::LiveWindows()) {
        CWnd* w = detail::LookupWindow(h);
        if (w && w != this && w->IsTopLevel() && w->m_parent == this && w->IsWindowVisible())
            best = w;  // handles grow with creation: the last match is the newest
    }
    return best;
}

void CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    // Bits are removed before others are added, so a bit named in both ends up set: 0110 with
    // remove 0010 and add 0011 gives 0111.
    m_style = (m_style & ~remove) | add;
    ApplyStyleToWidget();
}

void CWnd::ModifyStyleEx(DWORD remove, DWORD add)
{
    m_exStyle = (m_exStyle & ~remove) | add;
    ApplyStyleToWidget();
    if (m_widget)
        m_widget->update();
}

// ---- visibility, position, state ----

BOOL CWnd::ShowWindow(int cmd)
{
    // The previous state comes from the style bit and not from the widget, so the call also works
    // before Create or after the window has ended. The result tells whether the window was
    // visible, not whether the call succeeded.
    const BOOL wasVisible = (m_style & WS_VISIBLE) ? 1 : 0;
    if (cmd == SW_HIDE)
        m_style &= ~WS_VISIBLE;
    else
        m_style |= WS_VISIBLE;
    QWidget* w = m_widget.data();
    if (!w)
        return wasVisible;
    switch (cmd) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        // Set only around this one show, so that a later ordinary show may activate the window
        // again.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default:
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        if (IsTopLevel() && cmd != SW_SHOWNORMAL)
            w->activateWindow();
        break;
    }
    return wasVisible;
}

bool CWnd::IsWindowVisible() const
{
    // Read from the style bits, so a minimised window still counts as visible. A child also needs
    // visible parents; the climb ends at a top-level window, whose owner does not matter.
    if (!m_widget || !(m_style & WS_VISIBLE))
        return false;
    return IsTopLevel() || !m_parent || m_parent->IsWindowVisible();
}

BOOL CWnd::EnableWindow(bool enable)
{
    // As in Win32, the result tells whether the window was disabled before, not whether the call
    // succeeded.
    const BOOL wasDisabled = (m_style & WS_DISABLED) ? 1 : 0;
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    if (m_widget)
        m_widget->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    QWidget* w = m_widget.data();
    if (!w)
        return;
    if (IsTopLevel()) {
        w->move(x, y);
        w->resize(std::max(width, 0), std::max(height, 0));
    } else {
        w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
    if (repaint)
        w->update();
}

void CWnd::MoveWindow(const RECT& r, bool repaint) { MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = m_widget.data();
    if (!w)
        return 0;
    // The flags name what to leave alone, so a value of 0 moves, resizes and restacks.
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
        w->resize(std::max(cx, 0), std::max(cy, 0));
    if (!(flags & SWP_NOZORDER)) {
        // These constants are not registry handles, so they are dealt with before FromHandle looks
        // the value up.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool top = insertAfter == HWND_TOPMOST;
            if (top)
                m_exStyle |= WS_EX_TOPMOST;
            else
                m_exStyle &= ~WS_EX_TOPMOST;
            ApplyStyleToWidget();
            // Comes after the style change, which may hide and show the widget again.
            w->raise();
        } else if (insertAfter == HWND_TOP) {
            w->raise();
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (CWnd* after = FromHandle(insertAfter); after && after->GetWidget()) {
            // Win32 puts the window directly behind insertAfter, and stackUnder does the same for
            // widgets with a common parent.
            w->stackUnder(after->GetWidget());
        }
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // Tested after the show flag, so hiding wins when both are given.
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return 1;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect)
        return;
    *rect = RECT{};
    const QWidget* w = m_widget.data();
    if (!w)
        return;
    // A top-level window reports its outer frame. A child's geometry is relative to its parent, so
    // its corner is mapped to the screen first.
    if (IsTopLevel()) {
        *rect = FromQRect(w->frameGeometry());
    } else {
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        *rect = FromQRect(QRect(origin, w->size()));
    }
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    *rect = m_widget ? RECT{0, 0, m_widget->width(), m_widget->height()} : RECT{};
}

void CWnd::ScreenToClient(POINT* p) const
{
    if (p && m_widget)
        *p = FromQPoint(m_widget->mapFromGlobal(ToQPoint(*p)));
}

void CWnd::ScreenToClient(RECT* r) const
{
    if (!r || !m_widget)
        return;
    // Only the origin differs between the two systems. For a client area that starts at screen
    // (100, 50) the offset is (-100, -50), and a left edge at 130 becomes 30.
    const QPoint off = m_widget->mapFromGlobal(QPoint(0, 0));
    r->Offset(off.x(), off.y());
}

void CWnd::ClientToScreen(POINT* p) const
{
    if (p && m_widget)
        *p = FromQPoint(m_widget->mapToGlobal(ToQPoint(*p)));
}

void CWnd::ClientToScreen(RECT* r) const
{
    if (!r || !m_widget)
        return;
    const QPoint off = m_widget->mapToGlobal(QPoint(0, 0));
    r->Offset(off.x(), off.y());
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* w = m_widget.data();
    if (!w)
        return;
    QRect area;
    CWnd* owner = alternateOwner ? alternateOwner : (IsTopLevel() ? m_parent : nullptr);
    // An owner counts only while it is visible. Otherwise the window is centred in the available
    // screen area, which leaves out space reserved for panels.
    if (owner && owner->GetWidget() && owner->IsWindowVisible()) {
        RECT r;
        owner->GetWindowRect(&r);
        area = ToQRect(r);
    } else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    const QSize size = w->frameGeometry().size();
    // Worked out in screen coordinates: a window 300 wide over an area that starts at 100 and is
    // 500 wide gets its left edge at 100 + (500 - 300) / 2 = 200.
    const QPoint topLeft(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    // Child positions are relative to the parent, so for a child the result is mapped back from
    // the screen.
    if (IsTopLevel())
        w->move(topLeft);
    else
        w->move(w->parentWidget() ? w->parentWidget()->mapFromGlobal(topLeft) : topLeft);
}

bool CWnd::IsTopMost() const { return (m_exStyle & WS_EX_TOPMOST) != 0; }

void CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void CWnd::SetForegroundWindow()
{
    if (!m_widget)
        return;
    // Acts on the window that contains this widget, so a call on a child control raises its whole
    // window.
    m_widget->window()->raise();
    m_widget->window()->activateWindow();
}

// Raises only this widget among its siblings and, unlike SetForegroundWindow, does not ask for
// activation.
void CWnd::BringWindowToTop()
{
    if (m_widget)
        m_widget->raise();
}

void CWnd::Invalidate(bool)
{
    if (m_widget)
        m_widget->update();
}

// A null rectangle stands for the whole window.
void CWnd::InvalidateRect(const RECT* rect, bool)
{
    if (!m_widget)
        return;
    if (rect)
        m_widget->update(ToQRect(*rect));
    else
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    // repaint paints before it returns, whereas the update used by Invalidate waits for the event
    // loop and merges requests.
    if (m_widget)
        m_widget->repaint();
}

void CWnd::SetWindowCursor(const QCursor& cursor)
{
    if (m_widget)
        m_widget->setCursor(cursor);
}

void CWnd::UnsetWindowCursor()
{
    if (m_widget)
        m_widget->unsetCursor();
}

void CWnd::TrackMouseLeave(bool hoverToo)
{
    // Only records the request. A later call with false withdraws hover tracking but leaves the
    // leave flag set.
    m_trackLeave = true;
    m_trackHover = hoverToo;
}

}  // namespace plat
