/*
 * Paints buttons from a strip of three state images, choosing the third by the pressed flag and
 * the inherited hover flag. DrawStrip lays down the picture for all the classes here, and the two
 * variants then draw their caption, and in one case a second image, on top. A missing strip is
 * skipped, so the variants still show their text.
 */
#include "netui/controls/hover_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt_convert.h"
#include "platform/ui/resources.h"

using namespace plat;

bool CHoverButton::SetBitmap(int resourceId) {
    QImage strip = LoadResourceImage(ResourceKind::Bitmap, resourceId);
    m_bitmapId = resourceId;
    // A failed load leaves the earlier strip in place, while the stored id is already the
    // requested one.
    if (strip.isNull())
        return false;
    SetBitmap(strip);
    // Stored again because the image overload has just reset the id to 0.
    m_bitmapId = resourceId;
    return true;
}

void CHoverButton::SetBitmap(const QImage& strip) {
    m_strip = strip;
    m_bitmapId = 0;
    Invalidate();
}

void CHoverButton::SetButtonCursor(const QCursor& cursor) {
    m_cursor = cursor;
    SetWindowCursor(cursor);
}

void CHoverButton::OnCreate() {
    CButton::OnCreate();
    if (m_cursor)
        SetWindowCursor(*m_cursor);
}

// Pressed wins over hovered, so a button held down under the pointer shows its pressed image.
CHoverButton::StripState CHoverButton::StateFor(UINT drawState, bool hovered) {
    if (drawState & ODS_SELECTED)
        return kPressed;
    return hovered ? kHover : kNormal;
}

void CHoverButton::DrawStrip(DrawItemInfo& info) {
    if (m_strip.isNull())
        return;
    const QSize full = LogicalSize(m_strip);
    // Whole division: a strip 91 wide also gives 30 per state, and the spare column is not drawn.
    const int width = full.width() / 3;
    const int pos = StateFor(info.state, m_bHover);
    const qreal ratio = m_strip.devicePixelRatio();
    // The source rectangle counts image pixels, not logical units, hence the ratio. A strip 90
    // logical pixels wide at ratio 2 gives, for hover, x = 1 * 30 * 2 = 60 and a width of 60.
    const QRect source(qRound(pos * width * ratio), 0, qRound(width * ratio), m_strip.height());
    info.painter.drawImage(QRect(0, 0, info.rect.Width(), info.rect.Height()), m_strip, source);
}

void CHoverButton::DrawItem(DrawItemInfo& info) {
    DrawStrip(info);
}

void CHoverTextButton::SetTextAlign(int style) {
    m_align = style;
    Invalidate();
}

void CHoverTextButton::SetTextColor(COLORREF color) {
    m_textColor = color;
    Invalidate();
}

void CHoverTextButton::DrawItem(DrawItemInfo& info) {
    DrawStrip(info);
    QRect r = ToQRect(info.rect);
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    switch (m_align) {
        case 1:
            flags |= Qt::AlignLeft;
            r.adjust(2, 0, 0, 0);
            break;
        case 2:
            flags |= Qt::AlignRight;
            r.adjust(0, 0, -2, 0);
            break;
        case 3:
            flags |= Qt::AlignLeft;
            r.adjust(8, 0, 0, 0);
            break;
        // Style 4 has no case of its own and is centred here along with unknown values.
        default:
            flags |= Qt::AlignHCenter;
            break;
    }
    // Only the caption shifts, since the strip brings its own pressed picture.
    if (info.state & ODS_SELECTED)
        r.translate(1, 1);
    info.painter.setFont(GetFont());
    info.painter.setPen((info.state & ODS_DISABLED) ? QColor(150, 150, 150) : ToQColor(m_textColor));
    info.painter.drawText(r, flags, ToQString(m_text));
}

void CTextImageButton::SetImage(const QImage& image) {
    m_image = image;
    Invalidate();
}

// Both rectangles follow from the caption's width, not the control's, so a long caption can push
// the image past the right edge. A caption 50 wide at 0 ends at column 49, and the image starts at
// 49 + 1 + 2 = 52.
void CTextImageButton::Layout(const QFont& font, const RECT& client, QRect* text, QRect* image) const {
    const QFontMetrics fm(font);
    const int textWidth = fm.size(Qt::TextShowMnemonic | Qt::TextSingleLine, ToQString(m_text)).width();
    const QSize imageSize = LogicalSize(m_image);
    const QRect c = ToQRect(client);
    *text = QRect(c.left(), c.top(), textWidth, c.height());
    *image = QRect(QPoint(text->right() + 1 + kImageGap, c.top() + (c.height() - imageSize.height()) / 2),
                   imageSize);
}

void CTextImageButton::DrawItem(DrawItemInfo& info) {
    DrawStrip(info);
    QRect text, image;
    Layout(GetFont(), info.rect, &text, &image);
    info.painter.setFont(GetFont());
    info.painter.setPen(ToQColor(m_bHover ? kHoverColor : m_textColor));
    info.painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                          ToQString(m_text));
    if (!m_image.isNull())
        info.painter.drawImage(image, m_image);
}
