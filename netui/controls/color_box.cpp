/*
 * Paints a rounded swatch whose border shows hover or focus, and passes clicks to a stored
 * callback.
 */
#include "netui/controls/color_box.h"

#include <QAbstractButton>
#include <QPainter>

#include "platform/ui/qt_convert.h"

using namespace plat;

void CColorBox::SetColor(COLORREF color) {
    m_color = color;
    Invalidate();
}

void CColorBox::OnCreate() {
    // The reflected notification: connected before the button's own (parent) notification.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(b, &QAbstractButton::clicked, Context(), [this] {
            // Read at click time, so the callback may be set or replaced after creation, or left
            // empty.
            if (m_onClicked)
                m_onClicked();
        });
    CHoverTrackingButton::OnCreate();
}

void CColorBox::DrawItem(DrawItemInfo& info) {
    // The inset leaves room for the pressed shift: in a 20-pixel-wide control the outline ends at
    // 18, or 19 when pressed.
    QRect r = ToQRect(info.rect).adjusted(1, 1, -2, -2);
    info.painter.setRenderHint(QPainter::Antialiasing);
    info.painter.setPen(
        QPen(m_bHover || (info.state & ODS_FOCUS) ? QColor(0, 120, 215) : QColor(120, 120, 120), 1));
    info.painter.setBrush((info.state & ODS_DISABLED) ? QColor(200, 200, 200) : ToQColor(m_color));
    if (info.state & ODS_SELECTED)
        r.translate(1, 1);
    info.painter.drawRoundedRect(r, 3, 3);
}
