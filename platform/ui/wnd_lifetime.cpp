// CWnd creation and lifetime: the widget, the handle, the parent link and subclassing.
#include <QApplication>
#include <QVariant>
#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_socket.h"
#include "platform/ui/window_timers.h"
#include "platform/ui/wnd.h"

namespace plat {
namespace {

// Ties a widget to its window: Create stores the handle's number under this name, FromWidget reads
// it and DetachFromWidget removes it.
constexpr char kHandleProperty[] = "platHwnd";

}  // namespace

CWnd::CWnd() = default;

// Virtual calls made from here reach CWnd's own versions, so a derived class that needs its
// OnDestroy must call DestroyWindow before its destructor finishes.
CWnd::~CWnd() {
    // Handlers may capture the derived object, which is gone by now.
    m_messageMap.clear();
    m_commandMap.clear();
    if (m_widget) {
        if (IsGuiThread())
            DestroyWindow();
        else if (!RunOnGuiThread([this] { DestroyWindow(); }))
            DetachFromWidget();
    }
    // Children may outlive this object; without a null parent their destructors would call
    // DetachChild on freed memory.
    for (CWnd* child : m_children) child->m_parent = nullptr;
    if (m_parent)
        m_parent->DetachChild(this);
}

QWidget* CWnd::GetWidget() const {
    return m_widget.data();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return detail::LookupWindow(hwnd);
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHandleProperty);
        if (v.isValid())
            return detail::LookupWindow(HwndFromNumber(static_cast<std::uintptr_t>(v.toULongLong())));
    }
    return nullptr;
}

QWidget* CWnd::CreateWidget(QWidget* parent) {
    return new detail::HostWidget<QWidget>(this, detail::HostMode::Custom, parent);
}

bool CWnd::Create(const CreateParams& params, CWnd* parent) {
    // Refused while a widget exists, but the same object can be created again once its window is
    // destroyed.
    if (m_widget || !QApplication::instance())
        return false;
    EnsureGuiThreadQueue();
    detail::InstallApplicationFilter();
    // The parent link survives DestroyWindow, so a window created again under another parent must
    // leave the old list first.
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
    // m_context is the receiver, so resetting it cuts this connection; a deletion started by
    // DestroyWindow therefore never reaches WidgetGone.
    QObject::connect(w, &QObject::destroyed, m_context.get(), [this] { WidgetGone(); });
    if (parent)
        parent->AttachChild(this);
    if (params.font)
        w->setFont(*params.font);
    ApplyStyleToWidget();
    MoveWindow(params.rect, false);
    ApplyWindowText();
    detail::UpdateWindowEntry(m_hWnd, m_text, ClassName(), IsTopLevel());
    OnCreate();
    // OnCreate may have destroyed the window again. Showing comes after it, so the window first
    // appears with its style, place and text set.
    if (!m_widget)
        return false;
    m_widget->setVisible((m_style & WS_VISIBLE) != 0);
    ListenIfTopLevel();
    return true;
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
    if (!parent || m_widget)
        return false;
    CWnd* old = parent->GetDlgItem(id);
    if (!old || !old->GetWidget())
        return false;
    // Everything is copied while the old control still has its widget, because its text, font and
    // geometry may be readable only there.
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
        // Children are listed from bottom to top. With [A, old, B] the position is 1 and above is
        // B; the new widget starts on top and stackUnder(B) gives [A, new, B]. If old was last,
        // above stays null and the new one remains on top.
        const auto siblings = pw->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const auto pos = siblings.indexOf(old->GetWidget());
        if (pos >= 0 && pos + 1 < siblings.size())
            above = siblings[pos + 1];
    }
    AdjustSubclassParams(p);
    // Destroying the old control first frees the id, since GetDlgItem ignores windows without a
    // widget. The old object itself still exists when OnDlgItemReplaced receives it.
    old->DestroyWindow();
    parent->OnDlgItemReplaced(id, old);
    if (!Create(p, parent))
        return false;
    if (above && above->parentWidget() == m_widget->parentWidget())
        m_widget->stackUnder(above);
    return true;
}

void CWnd::OnDlgItemReplaced(int, CWnd*) {}

void CWnd::DestroyWindow() {
    if (!m_widget)
        return;
    // Handlers may change m_children during the loop, so it walks a copy and looks each child up
    // in the live list before touching it; a deleted child has already removed itself.
    const auto kids = m_children;
    for (CWnd* child : kids)
        if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
            child->DestroyWindow();
    // Sent after the children are gone but while this widget and handle still work. A handler may
    // call DestroyWindow itself, hence the second check.
    WindowProc(WM_DESTROY, 0, 0);
    if (!m_widget)
        return;
    QWidget* w = m_widget.data();
    // Unlinking comes before deletion so that the dying widget can't call back into this window.
    DetachFromWidget();
    if (detail::WidgetEventDepth() > 0) {
        w->hide();
        w->deleteLater();  // it may be handling the event that ended it
    } else {
        delete w;
    }
}

void CWnd::DetachFromWidget() {
    m_timers.reset();
    m_listener.reset();
    m_context.reset();
    if (QWidget* w = m_widget.data()) {
        // An invalid QVariant removes the property, so FromWidget climbs past this widget to the
        // next window up.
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

// By the time destroyed is emitted, only the QObject part of the widget is left, so m_widget is
// cleared first and DetachFromWidget skips its widget steps. WM_DESTROY is not sent on this path.
void CWnd::WidgetGone() {
    // The widget went with its Qt parent or the application.
    m_widget.clear();
    DetachFromWidget();
}

void CWnd::AttachChild(CWnd* child) {
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
}

void CWnd::DetachChild(CWnd* child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

void CWnd::ListenIfTopLevel() {
    // The old listener goes before a new one is built, so the two never overlap. SetWindowText
    // calls this again because a listener is made for one fixed text; a child or an untitled
    // window has none.
    m_listener.reset();
    if (m_widget && IsTopLevel() && !m_text.empty())
        m_listener = std::make_unique<WindowSocketListener>(m_hWnd, m_text);
}

}  // namespace plat
