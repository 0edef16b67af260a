/*
 * Draws a button from skin images and keeps its checked state. The button type is noted when the
 * window is set up, and the click handler then uses it to change m_checked. Clicks and setters
 * only store state and invalidate; DrawItem combines that state with the draw state it is given to
 * choose image, text offset and colour.
 */
#include "netui/controls/skin_button.h"

#include <QAbstractButton>
#include <QPainter>

#include "platform/ui/qt_convert.h"

using namespace plat;

void CxSkinButton::AdjustSubclassParams(CreateParams& params) {
    // Button types are numbers within the mask, not separate bits, so each is compared as a whole.
    const DWORD type = params.style & BS_TYPEMASK;
    m_checkBox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
    m_radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    CHoverTrackingButton::AdjustSubclassParams(params);
}

void CxSkinButton::OnCreate() {
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(b, &QAbstractButton::clicked, Context(), [this] {
            if (m_checkBox)
                m_checked = !m_checked;
            else if (m_radio)
                m_checked = true;
            Invalidate();
        });
    CHoverTrackingButton::OnCreate();
}

void CxSkinButton::SetSkin(const QImage& normal, const QImage& down, const QImage& over,
                           const QImage& disabled, const QImage& focus) {
    m_normal = normal;
    m_down = down;
    m_over = over;
    m_disabled = disabled;
    m_focus = focus;
    Invalidate();
}

void CxSkinButton::SetCheck(int check) {
    // Any value other than BST_CHECKED clears the mark.
    m_checked = check == BST_CHECKED;
    Invalidate();
}

void CxSkinButton::SetTextColor(COLORREF normal, COLORREF over) {
    m_textColor = normal;
    m_textOverColor = over;
    Invalidate();
}

// The first matching state wins: disabled, pressed or checked, hovered, focused. A missing image
// falls back to the normal one, not to the next state: a checked button under the pointer with no
// down image shows m_normal, not m_over.
const QImage& CxSkinButton::ImageFor(UINT drawState) const {
    auto pick = [](const QImage& wanted, const QImage& fallback) -> const QImage& {
        return wanted.isNull() ? fallback : wanted;
    };
    if (drawState & ODS_DISABLED)
        return pick(m_disabled, m_normal);
    if ((drawState & ODS_SELECTED) || m_checked)
        return pick(m_down, m_normal);
    if (m_bHover)
        return pick(m_over, m_normal);
    if (drawState & ODS_FOCUS)
        return pick(m_focus, m_normal);
    return m_normal;
}

void CxSkinButton::DrawItem(DrawItemInfo& info) {
    const QRect r = ToQRect(info.rect);
    const QImage& skin = ImageFor(info.state);
    if (!skin.isNull())
        info.painter.drawImage(r, skin);
    QRect textRect = r;
    if ((info.state & ODS_SELECTED) || m_checked)
        textRect.translate(1, 1);
    info.painter.setFont(GetFont());
    info.painter.setPen((info.state & ODS_DISABLED) ? QColor(150, 150, 150)
                                                    : ToQColor(m_bHover ? m_textOverColor : m_textColor));
    info.painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, ToQString(m_text));
}
