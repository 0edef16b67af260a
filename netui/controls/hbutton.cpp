/*
 * Draws a caption with an optional picture before it, and can shrink or grow the control to fit
 * both. Painting and measuring take their font from CaptionFont and share the picture gap, so the
 * fitted size agrees with what is drawn.
 */
#include "netui/controls/hbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_convert.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {
constexpr int kPictureGap = 3;
}

void CHButton::SetBkColor(COLORREF color) {
    m_bk = color;
    Invalidate();
}

void CHButton::SetTextColors(COLORREF normal, COLORREF hover) {
    m_textColor = normal;
    m_hoverColor = hover;
    Invalidate();
}

void CHButton::SetHoverFont(const QFont& font) {
    m_hoverFont = font;
    Invalidate();
}

void CHButton::SetUnderline(int style) {
    m_underline = style;
    Invalidate();
}

void CHButton::SetPicture(const QImage& picture) {
    m_picture = picture;
    Invalidate();
}

// Without a hover font, the hovered caption falls back to the control's own font.
QFont CHButton::CaptionFont(bool hovered) const {
    QFont f = hovered && m_hoverFont ? *m_hoverFont : GetFont();
    f.setUnderline(m_underline == kAlways || (m_underline == kWhileHovered && hovered));
    return f;
}

RECT CHButton::FitToContent() {
    QWidget* w = GetWidget();
    // With no widget there is nothing to resize, so the last fitted rectangle is returned.
    if (!w)
        return m_fitted;
    // Measured in the hovered font whatever the current state, so the size does not depend on
    // where the pointer is.
    const QFontMetrics fm(CaptionFont(true));
    const QSize text = fm.size(Qt::TextShowMnemonic | Qt::TextSingleLine, ToQString(m_text));
    const QSize pic = LogicalSize(m_picture);
    // A 60 by 15 caption with a 16 by 16 picture gives 60 + 16 + 3 + 2 = 81 by 16 + 2 = 18.
    const int width = text.width() + (m_picture.isNull() ? 0 : pic.width() + kPictureGap) + 2;
    const int height = std::max(text.height(), pic.height()) + 2;
    const QRect g = w->geometry();
    const QRect fitted(g.left(), g.center().y() - height / 2, width, height);
    w->setGeometry(fitted);
    m_fitted = FromQRect(fitted);
    return m_fitted;
}

void CHButton::DrawItem(DrawItemInfo& info) {
    QPainter& p = info.painter;
    const QRect r = ToQRect(info.rect);
    p.fillRect(r, ToQColor(m_bk));
    // This is the left half of the two spare pixels that FitToContent adds to the width.
    int x = r.left() + 1;
    if (!m_picture.isNull()) {
        const QSize s = LogicalSize(m_picture);
        p.drawImage(QRect(QPoint(x, r.top() + (r.height() - s.height()) / 2), s), m_picture);
        x += s.width() + kPictureGap;
    }
    p.setFont(CaptionFont(m_bHover));
    p.setPen((info.state & ODS_DISABLED) ? QColor(150, 150, 150)
                                         : ToQColor(m_bHover ? m_hoverColor : m_textColor));
    // QRect::right() is the last column inside, so the 1 is added to reach the edge.
    p.drawText(QRect(x, r.top(), r.right() - x + 1, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
               ToQString(m_text));
}
