// CEdit: a single-line edit (password, digits only, centred, read-only as the style says) or a
// multi-line one. Every change of the text reaches the parent as WM_COMMAND with EN_CHANGE.
#pragma once

#include <string>

#include "platform/ui/wnd.h"

namespace plat {

class CEdit : public CWnd {
public:
    void SetLimitText(int maxChars);
    void SetSel(int start, int end);  // (0, -1) selects all
    void SetReadOnly(bool readOnly);
    UINT CtlColorType() const override { return CTLCOLOR_EDIT; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyWindowText() override;
    std::u16string ReadWindowText() const override;
    void OnCreate() override;
};

}  // namespace plat
