/*
 * Connects Qt events to the messages and hooks of CWnd. An application-wide filter turns key
 * presses and mouse events into MSG records and offers them to the PreTranslateMessage chain
 * before Qt delivers them; keys go to the accelerators before that and to the dialog handling
 * after it. The other functions serve the host widgets with painting, control colours, key
 * translation and caption dragging. The shared state has no lock, so this code must stay on the
 * GUI thread.
 */
#include "platform/ui/host_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWindow>

#include "platform/ui/accelerators.h"
#include "platform/ui/pre_translate.h"

namespace plat::detail {
namespace {

// Above zero while a WidgetEventScope is alive; nested events add to the count.
int g_eventDepth = 0;  // GUI thread only

// Moves a window with the mouse while the left button stays down (the caption-drag fallback for
// platforms that cannot move windows themselves).
class CaptionDrag : public QObject {
public:
    CaptionDrag(QWidget* window, QPoint offset) : m_window(window), m_offset(offset) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove && m_window) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->buttons() & Qt::LeftButton) {
                // The offset is the cursor's distance from the window's corner. With an offset of
                // (30, 10), a cursor at (230, 90) puts the window at (200, 80).
                m_window->move(me->globalPosition().toPoint() - m_offset);
                return true;
            }
        }
        // The drag ends with a button release or once the window is gone. The release itself
        // passes on, and the object is deleted later because it is still inside its own filter
        // call.
        if (e->type() == QEvent::MouseButtonRelease || !m_window) {
            QApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_offset;
};

// Offers key and mouse input to the accelerator tables and the PreTranslateMessage chain first,
// then gives dialogs their Enter and Escape handling.
class ApplicationFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseMove && t != QEvent::MouseButtonDblClick)
            return false;
        if (!obj->isWidgetType())
            return false;
        // A key or mouse event that propagates to the parents is offered only once.
        auto* widget = static_cast<QWidget*>(obj);
        // The address alone does not identify an event, since a later one may reuse it. The type
        // must match too, and the new receiver must be a parent of the last one.
        if (e == m_lastEvent && t == m_lastType && m_lastReceiver && widget != m_lastReceiver &&
            widget->isAncestorOf(m_lastReceiver))
            return false;
        m_lastEvent = e;
        m_lastType = t;
        m_lastReceiver = widget;
        CWnd* wnd = CWnd::FromWidget(widget);
        // Widgets that belong to no CWnd get their input straight from Qt.
        if (!wnd)
            return false;
        MSG msg;
        msg.hwnd = wnd->GetSafeHwnd();
        if (t == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (TranslateAccelerator(*ke, widget))
                return true;
            // CDialog's key handling looks at WM_KEYDOWN only, so Alt+Enter does not press the
            // default button.
            msg.message = (ke->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
            msg.wParam = VirtualKeyFromQt(ke->key());
            // A key without a virtual-key code has been offered to the accelerators already and
            // goes on to Qt.
            if (!msg.wParam)
                return false;
            if (WalkPreTranslate(msg))
                return true;
            // A PreTranslateMessage handler may have destroyed the window, so it is looked up
            // again by handle instead of using wnd.
            CWnd* top = CWnd::FromHandle(msg.hwnd);
            top = top ? top->GetTopLevelParent() : nullptr;
            return top && top->IsDialogMessage(msg);
        }
        auto* me = static_cast<QMouseEvent*>(e);
        // The receiver may be an inner widget of the control, so the point is mapped from the
        // screen to the owning window's own widget.
        const QPoint p =
            wnd->GetWidget() ? wnd->GetWidget()->mapFromGlobal(me->globalPosition().toPoint()) : QPoint();
        msg.lParam = MAKELPARAM(p.x(), p.y());
        msg.wParam = MouseKeyFlags(me->buttons(), me->modifiers());
        msg.pt = POINT{me->globalPosition().toPoint().x(), me->globalPosition().toPoint().y()};
        const bool right = me->button() == Qt::RightButton;
        switch (t) {
            case QEvent::MouseButtonPress:
                msg.message = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
                break;
            case QEvent::MouseButtonRelease:
                msg.message = right ? WM_RBUTTONUP : WM_LBUTTONUP;
                break;
            case QEvent::MouseButtonDblClick:
                msg.message = WM_LBUTTONDBLCLK;
                break;
            default:
                msg.message = WM_MOUSEMOVE;
                break;
        }
        return WalkPreTranslate(msg);
    }

private:
    const QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    QPointer<QWidget> m_lastReceiver;
};

}  // namespace

WidgetEventScope::WidgetEventScope() {
    ++g_eventDepth;
}
WidgetEventScope::~WidgetEventScope() {
    --g_eventDepth;
}
int WidgetEventDepth() {
    return g_eventDepth;
}

void PaintWindow(CWnd* owner, QWidget* widget) {
    QPainter painter(widget);
    // A transparent window skips the erase and keeps what lies beneath it; otherwise the
    // background must be painted before the content.
    if (!(owner->GetExStyle() & WS_EX_TRANSPARENT))
        owner->OnEraseBkgnd(painter);
    owner->OnPaint(painter);
}

void ApplyCtlColorPalette(CWnd* owner, QWidget* widget) {
    const CtlColor c = owner->QueryCtlColor(owner->CtlColorType());
    // With no colour given, the widget keeps its present palette.
    if (!c.text && !c.brush && !c.textBackground)
        return;
    QPalette pal = widget->palette();
    if (c.text) {
        pal.setColor(QPalette::WindowText, *c.text);
        pal.setColor(QPalette::Text, *c.text);
        pal.setColor(QPalette::ButtonText, *c.text);
    }
    // An explicit brush wins; the text background colour fills in only when the text is not drawn
    // transparent.
    std::optional<QBrush> fill = c.brush;
    if (!fill && c.textBackground && !c.transparent)
        fill = QBrush(*c.textBackground);
    if (fill) {
        pal.setBrush(QPalette::Window, *fill);
        pal.setBrush(QPalette::Base, *fill);
        pal.setBrush(QPalette::Button, *fill);
    }
    // Setting a palette can cause change events and a repaint, so it is done only when something
    // differs.
    if (pal != widget->palette())
        widget->setPalette(pal);
    if (widget->autoFillBackground() != fill.has_value())
        widget->setAutoFillBackground(fill.has_value());
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

WPARAM VirtualKeyFromQt(int key) {
    // Letters and digits have virtual-key codes equal to their ASCII values, and the function keys
    // run in sequence: Key_F5 gives VK_F1 + 4.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<WPARAM>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<WPARAM>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        // Qt reports Shift+Tab as a key of its own, while Windows knows one Tab key.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            // Zero tells the application filter to build no message for this key.
            return 0;
    }
}

void InstallApplicationFilter() {
    static ApplicationFilter* filter = nullptr;
    // A call before the application exists does nothing, and a later one can still install the
    // filter.
    if (filter || !QApplication::instance())
        return;
    filter = new ApplicationFilter;
    filter->setParent(QApplication::instance());
    QApplication::instance()->installEventFilter(filter);
}

void BeginCaptionDrag(QWidget* widget) {
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return;
    // The native handle may not exist yet, and startSystemMove returns false where the platform
    // cannot do it; both cases fall through to the filter-based drag.
    if (window->windowHandle() && window->windowHandle()->startSystemMove())
        return;
    auto* drag = new CaptionDrag(window, QCursor::pos() - window->pos());
    QApplication::instance()->installEventFilter(drag);
}

}  // namespace plat::detail
