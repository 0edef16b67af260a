// The common ground of the owner-drawn buttons: it makes the subclassed button owner-drawn and
// tracks hover with mouse-leave tracking (the first move over it sets the flag and repaints, the
// leave clears it and repaints).
#pragma once

#include "platform/ui/std_controls.h"

class CHoverTrackingButton : public plat::CButton {
public:
    bool IsHovered() const { return m_bHover; }

protected:
    void AdjustSubclassParams(plat::CreateParams& params) override;
    void OnMouseMove(plat::UINT flags, plat::POINT point) override;
    void OnMouseLeave() override;
    virtual void OnHoverChanged() {}

    bool m_bHover = false;
};
