// CStatic: a static control showing text (left, centred, right), a picture or an etched line.
// With SS_NOTIFY it tells the parent of clicks (STN_CLICKED) and double clicks.
#pragma once

#include <QImage>

#include "platform/ui/draw_text.h"
#include "platform/ui/wnd.h"

namespace plat {

// The DrawText format a static text style asks for: word wrap, the SS_CENTER/SS_RIGHT alignment
// and SS_NOPREFIX. Text-drawing statics of other classes use it to align the same way.
UINT StaticTextFormat(DWORD style);

class CStatic : public CWnd {
public:
    void SetBitmap(const QImage& image);
    const QImage& GetBitmap() const { return m_image; }

protected:
    void OnPaint(QPainter& painter) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;

private:
    QImage m_image;
};

}  // namespace plat
