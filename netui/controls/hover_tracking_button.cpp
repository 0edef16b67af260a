/*
 * Makes a button owner-drawn and keeps its hover flag set from the first mouse move until the
 * pointer leaves, repainting at both changes.
 */
#include "netui/controls/hover_tracking_button.h"

using namespace plat;

void CHoverTrackingButton::AdjustSubclassParams(CreateParams& params) {
    params.style = (params.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void CHoverTrackingButton::OnMouseMove(UINT, POINT) {
    if (m_bHover)
        return;
    m_bHover = true;
    // Requested once per entry, since further moves return early.
    TrackMouseLeave();
    OnHoverChanged();
    Invalidate();
}

void CHoverTrackingButton::OnMouseLeave() {
    m_bHover = false;
    OnHoverChanged();
    Invalidate();
}
