/*
 * Draws and measures text with Qt according to DT_ flags. Both entry points translate the flags
 * and shorten the text through the same two helpers, so a measurement follows the same layout
 * rules as the drawing.
 */
#include "platform/ui/draw_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/qt_convert.h"

namespace plat {
namespace {

int QtTextFlags(UINT format) {
    int f = 0;
    // DT_LEFT is zero and cannot be tested for; left is what remains, and centre wins over right.
    if (format & DT_CENTER)
        f |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        f |= Qt::AlignRight;
    else
        f |= Qt::AlignLeft;
    if (format & DT_VCENTER)
        f |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        f |= Qt::AlignBottom;
    else
        f |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        f |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        f |= Qt::TextWordWrap;
    // Without DT_NOPREFIX an ampersand marks the mnemonic, so "&Open" is laid out without it.
    if (!(format & DT_NOPREFIX))
        f |= Qt::TextShowMnemonic;
    return f;
}

QString PrepareText(const QFontMetrics& fm, std::u16string_view text, const RECT& rect, UINT format) {
    QString s = ToQString(text);
    // The text is cut to a single rectangle width, so word wrapping is taken out of the flags
    // here.
    if (format & DT_END_ELLIPSIS)
        s = fm.elidedText(s, Qt::ElideRight, rect.Width(), QtTextFlags(format) & ~Qt::TextWordWrap);
    return s;
}

}  // namespace

RECT MeasureText(const QFont& font, std::u16string_view text, const RECT& rect, UINT format) {
    const QFontMetrics fm(font);
    const QRect r = fm.boundingRect(ToQRect(rect), QtTextFlags(format), PrepareText(fm, text, rect, format));
    return FromQRect(r);
}

RECT DrawText(QPainter& painter, std::u16string_view text, const RECT& rect, UINT format) {
    QRect used;
    painter.drawText(ToQRect(rect), QtTextFlags(format),
                     PrepareText(painter.fontMetrics(), text, rect, format), &used);
    return FromQRect(used);
}

}  // namespace plat
