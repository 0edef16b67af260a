// CButton: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
// A click reaches the parent as WM_COMMAND with BN_CLICKED.
#pragma once

#include "platform/ui/wnd.h"

class QPainter;

namespace plat {

// What an owner-drawn control gets to draw with (DRAWITEMSTRUCT's useful part).
struct DrawItemInfo {
    QPainter& painter;
    RECT rect;
    UINT state = 0;  // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
    int ctlId = 0;
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    // BST_PUSHED (4) while pressed, BST_FOCUS (8) with the focus, plus the check state.
    UINT GetState() const;
    bool IsOwnerDrawn() const { return (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW; }
    UINT CtlColorType() const override { return CTLCOLOR_BTN; }
    // Clicks the button as the user would (BN_CLICKED to the parent).
    void Click();

    // Owner-drawn buttons draw here from the state Windows would pass.
    virtual void DrawItem(DrawItemInfo& info);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyWindowText() override;
    void OnCreate() override;
    void NotifyClicked();
};

}  // namespace plat
