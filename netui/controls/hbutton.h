// CHButton: an owner-drawn text button (a link-like caption). It fills its rectangle with its
// background colour and draws its caption in one colour normally and another while hovered, with a
// second font when one is set; it can underline the caption (always, or while hovered) and draw a
// small picture before it, and fits itself to its caption.
#pragma once

#include <QFont>
#include <QImage>
#include <optional>

#include "netui/controls/hover_tracking_button.h"

class CHButton : public CHoverTrackingButton {
public:
    enum Underline { kNever = 0, kAlways = 1, kWhileHovered = 2 };

    void SetBkColor(plat::COLORREF color);
    void SetTextColors(plat::COLORREF normal, plat::COLORREF hover);
    void SetHoverFont(const QFont& font);
    void SetUnderline(int style);
    void SetPicture(const QImage& picture);
    // Resizes the control around its picture and caption (keeping its left and vertical centre)
    // and returns the rectangle it now has, in its parent's client coordinates.
    plat::RECT FitToContent();
    const plat::RECT& FittedRect() const { return m_fitted; }
    void DrawItem(plat::DrawItemInfo& info) override;

private:
    QFont CaptionFont(bool hovered) const;

    plat::COLORREF m_bk = plat::RGB(0xE5, 0xE5, 0xE5);
    plat::COLORREF m_textColor = plat::RGB(0, 0, 0);
    plat::COLORREF m_hoverColor = plat::RGB(0, 0, 255);
    std::optional<QFont> m_hoverFont;
    int m_underline = kNever;
    QImage m_picture;
    plat::RECT m_fitted;
};
