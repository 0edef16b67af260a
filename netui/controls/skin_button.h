// CxSkinButton: a button drawn from skin bitmaps (normal, down, over, disabled, focus). It records
// whether it was a check box or radio button before it made itself owner-drawn, and then keeps
// its checked state itself (a check box toggles on each click; a radio button is set).
#pragma once

#include <QImage>

#include "netui/controls/hover_tracking_button.h"

class CxSkinButton : public CHoverTrackingButton {
public:
    void SetSkin(const QImage& normal, const QImage& down, const QImage& over = {},
                 const QImage& disabled = {}, const QImage& focus = {});
    bool IsCheckBox() const { return m_checkBox; }
    bool IsRadio() const { return m_radio; }
    int GetCheck() const { return m_checked ? plat::BST_CHECKED : plat::BST_UNCHECKED; }
    void SetCheck(int check);
    void SetTextColor(plat::COLORREF normal, plat::COLORREF over);
    // The skin image drawn for a draw state.
    const QImage& ImageFor(plat::UINT drawState) const;
    void DrawItem(plat::DrawItemInfo& info) override;

protected:
    void AdjustSubclassParams(plat::CreateParams& params) override;
    void OnCreate() override;

private:
    QImage m_normal, m_down, m_over, m_disabled, m_focus;
    bool m_checkBox = false;
    bool m_radio = false;
    bool m_checked = false;
    plat::COLORREF m_textColor = 0;
    plat::COLORREF m_textOverColor = 0;
};
