// Conversions between the layer's window vocabulary and Qt's types.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "platform/ui/ui_types.h"

namespace plat {

inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline RECT FromQRect(const QRect& r) {
    // QRect::right() is left + width - 1, while RECT keeps the edge outside, so the edges are
    // built from the size: left 10 and width 5 give right 15, where QRect::right() gives 14.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QPoint ToQPoint(POINT p) {
    return QPoint(p.x, p.y);
}
inline POINT FromQPoint(QPoint p) {
    return POINT{p.x(), p.y()};
}
inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

inline QString ToQString(std::u16string_view s) {
    // The length is passed along, so the view needs no terminator, and QString makes its own copy
    // of the characters.
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
inline std::u16string FromQString(const QString& s) {
    return s.toStdU16String();
}

}  // namespace plat
