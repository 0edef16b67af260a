// CWnd painting: background and paint defaults, WM_CTLCOLOR colours, and repaint requests.
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

namespace plat {

void CWnd::OnEraseBkgnd(QPainter& painter) {
    // A brush from the colour query wins. Without one, a top-level window falls back to its
    // palette, while a child fills nothing and leaves what lies beneath it.
    const CtlColor c = QueryCtlColor(IsTopLevel() ? CTLCOLOR_DLG : CtlColorType());
    const QRect r = painter.window();
    if (c.brush)
        painter.fillRect(r, *c.brush);
    else if (IsTopLevel() && m_widget)
        painter.fillRect(r, m_widget->palette().window());
}

void CWnd::OnPaint(QPainter&) {}

// ---- colours ----

bool CWnd::OnCtlColor(CtlColor& colors, CWnd* control, UINT ctlType) {
    // QueryCtlColor passes the window itself when it has no parent to ask; that case is not
    // reflected back.
    if (control && control != this)
        return control->CtlColorReflect(colors, ctlType);
    return false;
}

bool CWnd::CtlColorReflect(CtlColor&, UINT) {
    return false;
}

// A child asks its parent first, and the parent's default hands the question back to the child's
// CtlColorReflect.
CtlColor CWnd::QueryCtlColor(UINT ctlType) {
    CtlColor c;
    if (ctlType == CTLCOLOR_DLG || !m_parent)
        OnCtlColor(c, this, ctlType);
    else
        m_parent->OnCtlColor(c, this, ctlType);
    return c;
}

// ---- repaint requests ----

void CWnd::Invalidate(bool) {
    if (m_widget)
        m_widget->update();
}

void CWnd::InvalidateRect(const RECT* rect, bool) {
    if (!m_widget)
        return;
    if (rect)
        m_widget->update(ToQRect(*rect));
    else
        m_widget->update();
}

// Paints before returning, whereas the Invalidate calls only queue a repaint.
void CWnd::UpdateWindow() {
    if (m_widget)
        m_widget->repaint();
}

}  // namespace plat
