/*
 * Paints a static control as a picture, an etched line or text, according to the type bits of its
 * style, and reports clicks to the parent when the style asks for it. StaticTextFormat turns the
 * style into DrawText flags, which OnPaint then adjusts for vertically centred text.
 */
#include "platform/ui/static_ctrl.h"

#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

constexpr unsigned kStaticDoubleClicked = 1;  // STN_DBLCLK

}  // namespace

UINT StaticTextFormat(DWORD style) {
    UINT format = DT_WORDBREAK;
    // The type is a number in the low bits, so mask before comparing: SS_CENTER with SS_NOTIFY is
    // 0x0101, and the mask leaves 0x0001.
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_CENTER)
        format |= DT_CENTER;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

void CStatic::SetBitmap(const QImage& image) {
    m_image = image;
    Invalidate();
}

void CStatic::OnPaint(QPainter& painter) {
    const DWORD type = GetStyle() & SS_TYPEMASK;
    RECT rc;
    GetClientRect(&rc);
    const CtlColor c = QueryCtlColor(CTLCOLOR_STATIC);
    // The background is filled before the type is looked at, so pictures and lines get it too. A
    // brush wins over a plain background colour.
    if (c.brush)
        painter.fillRect(ToQRect(rc), *c.brush);
    else if (c.textBackground && !c.transparent)
        painter.fillRect(ToQRect(rc), *c.textBackground);
    if (type == SS_BITMAP) {
        if (!m_image.isNull())
            painter.drawImage(QPoint(0, 0), m_image);
        return;
    }
    if (type == SS_ETCHEDHORZ) {
        // A darker line directly above a lighter one gives the sunken look.
        painter.setPen(GetWidget()->palette().color(QPalette::Mid));
        painter.drawLine(0, 0, rc.right, 0);
        painter.setPen(GetWidget()->palette().color(QPalette::Light));
        painter.drawLine(0, 1, rc.right, 1);
        return;
    }
    UINT format = StaticTextFormat(GetStyle());
    // Vertical centring in DrawText needs a single line, so word wrap has to go.
    if (GetStyle() & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    const QPalette& pal = GetWidget()->palette();
    // The disabled colour wins even when QueryCtlColor supplied a text colour.
    painter.setPen(!IsWindowEnabled() ? pal.color(QPalette::Disabled, QPalette::WindowText)
                                      : c.text.value_or(pal.color(QPalette::WindowText)));
    painter.setFont(GetFont());
    DrawText(painter, m_text, rc, format);
}

void CStatic::OnLButtonUp(UINT, POINT) {
    if (GetStyle() & SS_NOTIFY)
        NotifyParent(STN_CLICKED);
}

void CStatic::OnLButtonDblClk(UINT, POINT) {
    if (GetStyle() & SS_NOTIFY)
        NotifyParent(kStaticDoubleClicked);
}

}  // namespace plat
