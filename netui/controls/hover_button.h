// CHoverButton and its two variants: bitmap buttons whose bitmap is a horizontal strip of three
// equally wide state images (normal, hovered, pressed).
//   CHoverTextButton draws its caption over the image, in a colour and alignment of its own.
//   CTextImageButton draws its caption followed by a small image 2 pixels to the right of the
//   text; the caption is blue (RGB 0, 0, 255) while hovered.
#pragma once

#include <QCursor>
#include <QImage>
#include <optional>

#include "netui/controls/hover_tracking_button.h"

class CHoverButton : public CHoverTrackingButton {
public:
    enum StripState { kNormal = 0, kHover = 1, kPressed = 2 };

    // The strip, from a bitmap resource or an image; false when the resource is missing.
    bool SetBitmap(int resourceId);
    void SetBitmap(const QImage& strip);
    const QImage& GetStrip() const { return m_strip; }
    int GetBitmapId() const { return m_bitmapId; }
    void SetButtonCursor(const QCursor& cursor);

    // The strip position drawn for a draw state (ODS_ flags) and the hover flag.
    static StripState StateFor(plat::UINT drawState, bool hovered);
    void DrawItem(plat::DrawItemInfo& info) override;

protected:
    void OnCreate() override;
    // Copies the current state's image into the control.
    void DrawStrip(plat::DrawItemInfo& info);

    QImage m_strip;
    int m_bitmapId = 0;
    std::optional<QCursor> m_cursor;
};

class CHoverTextButton : public CHoverButton {
public:
    // Alignment styles: 1 left, 2 right, 3 left after a small indent (room for long captions),
    // 4 centred. Any other value centres.
    void SetTextAlign(int style);
    int GetTextAlign() const { return m_align; }
    void SetTextColor(plat::COLORREF color);
    plat::COLORREF GetTextColor() const { return m_textColor; }
    void DrawItem(plat::DrawItemInfo& info) override;

private:
    int m_align = 4;
    plat::COLORREF m_textColor = 0;
};

class CTextImageButton : public CHoverButton {
public:
    static constexpr plat::COLORREF kHoverColor = plat::RGB(0, 0, 255);
    static constexpr int kImageGap = 2;

    void SetImage(const QImage& image);
    void SetTextColor(plat::COLORREF color) { m_textColor = color; }
    void DrawItem(plat::DrawItemInfo& info) override;
    // Where the caption and the image go in a control of this size.
    void Layout(const QFont& font, const plat::RECT& client, QRect* text, QRect* image) const;

private:
    QImage m_image;
    plat::COLORREF m_textColor = 0;
};
