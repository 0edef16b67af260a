// CColorBox: a button drawn as a colour swatch; a click comes back to the control itself (as the
// reflected command notification) before its parent hears of it.
#pragma once

#include <functional>

#include "netui/controls/hover_tracking_button.h"

class CColorBox : public CHoverTrackingButton {
public:
    void SetColor(plat::COLORREF color);
    plat::COLORREF GetColor() const { return m_color; }
    // Called on each click.
    void SetOnClicked(std::function<void()> onClicked) { m_onClicked = std::move(onClicked); }
    void DrawItem(plat::DrawItemInfo& info) override;

protected:
    void OnCreate() override;

private:
    plat::COLORREF m_color = 0;
    std::function<void()> m_onClicked;
};
