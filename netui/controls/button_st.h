// CButtonST: a flat button with an image (icon or bitmap) beside its caption and colours of its
// own per state (background and text, pointer in, pointer out, focused). A disabled button shows a
// grey version of its colour image, made with the luminance weights 0.299, 0.587 and 0.114.
#pragma once

#include <QCursor>
#include <QImage>
#include <array>
#include <optional>

#include "netui/controls/hover_tracking_button.h"

class CButtonST : public CHoverTrackingButton {
public:
    enum ColorIndex {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN,
        BTNST_COLOR_BK_OUT,
        BTNST_COLOR_FG_OUT,
        BTNST_COLOR_BK_FOCUS,
        BTNST_COLOR_FG_FOCUS,
        BTNST_MAX_COLORS
    };

    CButtonST();

    // The image shown normally and, optionally, while the pointer is over the button.
    void SetBitmaps(const QImage& in, const QImage& out = {});
    void SetIcon(const QImage& in, const QImage& out = {}) { SetBitmaps(in, out); }
    bool SetColor(int index, plat::COLORREF color, bool repaint = true);
    plat::COLORREF GetColor(int index) const;
    void SetFlat(bool flat = true) { m_flat = flat; }
    void SetButtonCursor(const QCursor& cursor);

    // The grey version of an image: each pixel's luminance, alpha kept.
    static QImage MakeGrayImage(const QImage& image);
    const QImage& GrayImage() const { return m_gray; }
    void DrawItem(plat::DrawItemInfo& info) override;

protected:
    void OnCreate() override;
    void OnSysColorChange() override;

private:
    void SetDefaultColors();

    QImage m_in;
    QImage m_out;
    QImage m_gray;
    std::array<plat::COLORREF, BTNST_MAX_COLORS> m_colors{};
    bool m_flat = true;
    std::optional<QCursor> m_cursor;
};
