/*
 * Draws a button from a colour table and up to three images: normal, hovered and a grey one
 * derived from the normal one. The setters store their values and request a repaint, and DrawItem
 * chooses colours and image anew from the draw state and the inherited hover flag. The table is
 * filled from the system colours at construction, so SetColor overrides single entries afterwards.
 */
#include "netui/controls/button_st.h"

#include <QPainter>
#include <cmath>

#include "platform/ui/qt_convert.h"
#include "platform/ui/resources.h"
#include "platform/ui/sys_colors.h"

using namespace plat;

CButtonST::CButtonST() {
    SetDefaultColors();
}

void CButtonST::SetDefaultColors() {
    m_colors[BTNST_COLOR_BK_IN] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_IN] = GetSysColor(COLOR_BTNTEXT);
    m_colors[BTNST_COLOR_BK_OUT] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_OUT] = GetSysColor(COLOR_BTNTEXT);
    m_colors[BTNST_COLOR_BK_FOCUS] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_FOCUS] = GetSysColor(COLOR_BTNTEXT);
}

void CButtonST::OnSysColorChange() {
    Invalidate();
}

void CButtonST::OnCreate() {
    CHoverTrackingButton::OnCreate();
    if (m_cursor)
        SetWindowCursor(*m_cursor);
}

// The cursor is kept as well as applied, so that OnCreate can apply it to a button that was given
// one before its window existed.
void CButtonST::SetButtonCursor(const QCursor& cursor) {
    m_cursor = cursor;
    SetWindowCursor(cursor);
}

void CButtonST::SetBitmaps(const QImage& in, const QImage& out) {
    m_in = in;
    m_out = out;
    // Made once here, so painting a disabled button needs no conversion; the hover image has no
    // grey version.
    m_gray = MakeGrayImage(in);
    Invalidate();
}

bool CButtonST::SetColor(int index, COLORREF color, bool repaint) {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return false;
    m_colors[static_cast<size_t>(index)] = color;
    if (repaint)
        Invalidate();
    return true;
}

// An index out of range gives 0, which is also the value of black.
COLORREF CButtonST::GetColor(int index) const {
    return index >= 0 && index < BTNST_MAX_COLORS ? m_colors[static_cast<size_t>(index)] : 0;
}

QImage CButtonST::MakeGrayImage(const QImage& image) {
    if (image.isNull())
        return {};
    // ARGB32 stores one QRgb per pixel, which the scan line cast relies on, and its colours are
    // not premultiplied by alpha.
    QImage gray = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < gray.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
        for (int x = 0; x < gray.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 1, so the result stays within 0 to 255. Pure red gives 0.299 *
            // 255 = 76.245, stored as 76 in all three channels.
            const int l =
                static_cast<int>(std::lround(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)));
            line[x] = qRgba(l, l, l, qAlpha(p));
        }
    }
    gray.setDevicePixelRatio(image.devicePixelRatio());
    return gray;
}

void CButtonST::DrawItem(DrawItemInfo& info) {
    const bool focused = (info.state & ODS_FOCUS) != 0;
    const bool disabled = (info.state & ODS_DISABLED) != 0;
    const bool pressed = (info.state & ODS_SELECTED) != 0;
    // Hover or press takes precedence over focus, and focus over the plain state.
    int bk = BTNST_COLOR_BK_OUT, fg = BTNST_COLOR_FG_OUT;
    if (m_bHover || pressed) {
        bk = BTNST_COLOR_BK_IN;
        fg = BTNST_COLOR_FG_IN;
    } else if (focused) {
        bk = BTNST_COLOR_BK_FOCUS;
        fg = BTNST_COLOR_FG_FOCUS;
    }
    QPainter& p = info.painter;
    QRect r = ToQRect(info.rect);
    p.fillRect(r, ToQColor(m_colors[static_cast<size_t>(bk)]));
    if (!m_flat || m_bHover || pressed) {
        p.setPen(pressed ? QColor(110, 110, 110) : QColor(170, 170, 170));
        // A one-pixel pen draws one pixel past the rectangle's right and bottom, so both are
        // pulled in to keep the frame inside.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Shifted after the fill and the frame, so only the image and caption move.
    if (pressed)
        r.translate(1, 1);
    const QImage& image = disabled ? m_gray : (m_bHover && !m_out.isNull() ? m_out : m_in);
    int textLeft = r.left();
    if (!image.isNull()) {
        const QSize s = LogicalSize(image);
        const QPoint at(r.left() + 4, r.top() + (r.height() - s.height()) / 2);
        p.drawImage(QRect(at, s), image);
        textLeft = at.x() + s.width() + 4;
    }
    p.setFont(GetFont());
    p.setPen(disabled ? QColor(150, 150, 150) : ToQColor(m_colors[static_cast<size_t>(fg)]));
    // With a 16-pixel-wide image in a 100-pixel-wide button at 0, the image starts at 4, the text
    // at 4 + 16 + 4 = 24, and the text is 99 - 24 - 2 = 73 wide.
    const QRect textRect(textLeft, r.top(), r.right() - textLeft - 2, r.height());
    p.drawText(textRect,
               (image.isNull() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextShowMnemonic,
               ToQString(m_text));
    if (focused && !disabled) {
        p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DotLine));
        p.drawRect(ToQRect(info.rect).adjusted(2, 2, -3, -3));
    }
}
