// CWnd attributes: text, font, style, cursor, and the windows around this one (children, parent,
// popups).
#include <QApplication>
#include <QWidget>

#include "platform/ui/qt_convert.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/wnd.h"

namespace plat {

// ---- text and font ----

void CWnd::SetWindowText(std::u16string_view text) {
    // Compared before m_text is overwritten: the registry entry and listener are renewed only for
    // a new text, while the widget is refreshed on every call, since its own text may have moved
    // away from m_text.
    const bool changed = m_text != text;
    m_text = text;
    ApplyWindowText();
    if (m_hWnd && changed) {
        detail::UpdateWindowEntry(m_hWnd, m_text, ClassName(), IsTopLevel());
        if (IsTopLevel())
            ListenIfTopLevel();
    }
}

std::u16string CWnd::GetWindowText() const {
    return ReadWindowText();
}

void CWnd::ApplyWindowText() {
    if (!m_widget)
        return;
    // Only a top-level window has a title bar; a child is repainted so that its painting picks up
    // the new text.
    if (IsTopLevel())
        m_widget->setWindowTitle(ToQString(m_text));
    else
        m_widget->update();
}

void CWnd::SetDlgItemText(int id, std::u16string_view text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::u16string CWnd::GetDlgItemText(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::u16string();
}

void CWnd::SetFont(const QFont& font, bool redraw) {
    if (!m_widget)
        return;
    // The font lives in the widget alone, so a call before Create or after destruction leaves
    // nothing behind.
    m_widget->setFont(font);
    if (redraw)
        m_widget->update();
}

QFont CWnd::GetFont() const {
    return m_widget ? m_widget->font() : QApplication::font();
}

// ---- the windows around this one ----

CWnd* CWnd::GetDlgItem(int id) const {
    // Destroyed children stay in m_children until their objects end, so the widget test skips
    // them. With duplicate ids the child attached first wins.
    for (CWnd* c : m_children)
        if (c->m_id == id && c->m_widget)
            return c;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() {
    CWnd* w = this;
    while (w->m_parent && !w->IsTopLevel()) w = w->m_parent;
    return w;
}

CWnd* CWnd::GetLastActivePopup() {
    CWnd* best = this;
    // Only direct ownership counts: a popup owned by another popup is not found from here.
    for (HWND h : detail::LiveWindows()) {
        CWnd* w = detail::LookupWindow(h);
        if (w && w != this && w->IsTopLevel() && w->m_parent == this && w->IsWindowVisible())
            best = w;  // handles grow with creation: the last match is the newest
    }
    return best;
}

// ---- style ----

void CWnd::ModifyStyle(DWORD remove, DWORD add) {
    // Removal comes first, so a bit named in both arguments ends up set: style 0110, remove 0010,
    // add 0011 gives 0111.
    m_style = (m_style & ~remove) | add;
    ApplyStyleToWidget();
}

void CWnd::ModifyStyleEx(DWORD remove, DWORD add) {
    m_exStyle = (m_exStyle & ~remove) | add;
    ApplyStyleToWidget();
    if (m_widget)
        m_widget->update();
}

void CWnd::ApplyStyleToWidget() {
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
    // WS_CAPTION covers two bits, so the whole mask is compared; a style with just WS_BORDER still
    // becomes frameless.
    if ((m_style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    if (m_exStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (m_exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    // Changing the flags hides a Qt widget, so visibility is read beforehand and restored, and
    // equal flags are left alone.
    if (w->windowFlags() != flags) {
        const bool visible = w->isVisible();
        w->setWindowFlags(flags);
        if (visible)
            w->show();
    }
}

// ---- cursor ----

void CWnd::SetWindowCursor(const QCursor& cursor) {
    if (m_widget)
        m_widget->setCursor(cursor);
}

void CWnd::UnsetWindowCursor() {
    if (m_widget)
        m_widget->unsetCursor();
}

}  // namespace plat
