// Text drawing the way DrawText does it, for the flags the controls use.
#pragma once

#include <string_view>

#include "platform/ui/ui_types.h"

class QFont;
class QPainter;

namespace plat {

inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Draws `text` in `rect` with the painter's font and pen; returns the rectangle the text takes.
RECT DrawText(QPainter& painter, std::u16string_view text, const RECT& rect, UINT format);
// The rectangle DrawText would use, without drawing.
RECT MeasureText(const QFont& font, std::u16string_view text, const RECT& rect, UINT format);

}  // namespace plat
