// CWnd placement: visibility and enabling, position and size, coordinates, stacking and focus.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

namespace plat {
namespace {

void OffsetBy(RECT& r, QPoint by) {
    r.Offset(by.x(), by.y());
}

}  // namespace

// ---- visibility and enabling ----

BOOL CWnd::ShowWindow(int cmd) {
    // The earlier state comes from the style bit and not from the widget. The bit is updated even
    // without a widget, so the wish is recorded either way.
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
            // Set only around this one show, so that later calls can activate the window again.
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->show();
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            break;
        default:
            // A plain show would leave a minimized window minimized, so it has to be restored
            // explicitly.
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

// A child needs its whole chain of parents visible, up to the nearest top-level window. A
// top-level window ignores its m_parent, so a hidden owner does not make it count as hidden.
bool CWnd::IsWindowVisible() const {
    if (!m_widget || !(m_style & WS_VISIBLE))
        return false;
    return IsTopLevel() || !m_parent || m_parent->IsWindowVisible();
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL CWnd::EnableWindow(bool enable) {
    const BOOL wasDisabled = (m_style & WS_DISABLED) ? 1 : 0;
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    if (m_widget)
        m_widget->setEnabled(enable);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return (m_style & WS_DISABLED) == 0;
}

// ---- position and size ----

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    QWidget* w = m_widget.data();
    if (!w)
        return;
    if (IsTopLevel()) {
        w->move(x, y);  // a top-level window's position is that of its frame
        w->resize(std::max(width, 0), std::max(height, 0));
    } else {
        w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
    if (repaint)
        w->update();
}

void CWnd::MoveWindow(const RECT& r, bool repaint) {
    MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
}

// Applies position, size, stacking and visibility in that order, each controlled by its flag. It
// returns 0 only when there is no widget.
BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    QWidget* w = m_widget.data();
    if (!w)
        return 0;
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
        w->resize(std::max(cx, 0), std::max(cy, 0));
    if (!(flags & SWP_NOZORDER)) {
        // The style bit is changed before ApplyStyleToWidget is called, and the raise comes last
        // so that the window ends up in front.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            if (insertAfter == HWND_TOPMOST)
                m_exStyle |= WS_EX_TOPMOST;
            else
                m_exStyle &= ~WS_EX_TOPMOST;
            ApplyStyleToWidget();
            w->raise();
        } else if (insertAfter == HWND_TOP) {
            w->raise();
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (CWnd* after = FromHandle(insertAfter); after && after->GetWidget()) {
            // insertAfter names the window that is to lie directly above this one, hence
            // stackUnder. Qt needs the two widgets to be siblings for this.
            w->stackUnder(after->GetWidget());
        }
    }
    // Goes through ShowWindow to keep WS_VISIBLE in step with the widget. If both flags are given,
    // hiding comes last and wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return 1;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    QWidget* w = m_widget.data();
    if (!w)
        return;
    QRect area;
    // Only a top-level window uses its parent as the default owner. An owner that is missing or
    // not visible is passed over in favour of the screen's available area.
    CWnd* owner = alternateOwner ? alternateOwner : (IsTopLevel() ? m_parent : nullptr);
    if (owner && owner->GetWidget() && owner->IsWindowVisible()) {
        RECT r;
        owner->GetWindowRect(&r);
        area = ToQRect(r);
    } else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    const QSize size = w->frameGeometry().size();
    // Centres the frame in global coordinates: an 800 by 600 frame in a 1920 by 1040 area at the
    // origin goes to (560, 220). A window larger than the area sticks out on both sides.
    const QPoint topLeft(area.left() + (area.width() - size.width()) / 2,
                         area.top() + (area.height() - size.height()) / 2);
    // Qt positions a child relative to its parent, so the global point must be mapped first.
    if (IsTopLevel())
        w->move(topLeft);
    else
        w->move(w->parentWidget() ? w->parentWidget()->mapFromGlobal(topLeft) : topLeft);
}

// ---- coordinates ----

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = RECT{};
    const QWidget* w = m_widget.data();
    if (!w)
        return;
    if (IsTopLevel()) {
        *rect = FromQRect(w->frameGeometry());
    } else {
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        *rect = FromQRect(QRect(origin, w->size()));
    }
}

void CWnd::GetClientRect(RECT* rect) const {
    if (!rect)
        return;
    *rect = m_widget ? RECT{0, 0, m_widget->width(), m_widget->height()} : RECT{};
}

void CWnd::ScreenToClient(POINT* p) const {
    if (p && m_widget)
        *p = FromQPoint(m_widget->mapFromGlobal(ToQPoint(*p)));
}

// Shifts the rectangle by where the screen's origin lies in client coordinates. With the client
// area at screen (100, 50) the shift is (-100, -50), so a left edge of 130 becomes 30; the size
// stays the same.
void CWnd::ScreenToClient(RECT* r) const {
    if (r && m_widget)
        OffsetBy(*r, m_widget->mapFromGlobal(QPoint(0, 0)));
}

void CWnd::ClientToScreen(POINT* p) const {
    if (p && m_widget)
        *p = FromQPoint(m_widget->mapToGlobal(ToQPoint(*p)));
}

void CWnd::ClientToScreen(RECT* r) const {
    if (r && m_widget)
        OffsetBy(*r, m_widget->mapToGlobal(QPoint(0, 0)));
}

// ---- stacking and focus ----

bool CWnd::IsTopMost() const {
    return (m_exStyle & WS_EX_TOPMOST) != 0;
}

void CWnd::SetFocus() {
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

// Acts on the top-level window that contains this one, so a call on a child brings its whole
// window forward. BringWindowToTop raises just the widget itself and activates nothing.
void CWnd::SetForegroundWindow() {
    if (!m_widget)
        return;
    m_widget->window()->raise();
    m_widget->window()->activateWindow();
}

void CWnd::BringWindowToTop() {
    if (m_widget)
        m_widget->raise();
}

}  // namespace plat
