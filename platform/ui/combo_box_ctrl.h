// CComboBox: a drop-down list of strings with an integer of data per item. A choice the user
// makes reaches the parent as WM_COMMAND with CBN_SELCHANGE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

namespace plat {

class CComboBox : public CWnd {
public:
    int AddString(std::u16string_view text);
    int InsertString(int index, std::u16string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;     // -1 when nothing is selected
    int SetCurSel(int index);  // -1 clears the selection
    std::u16string GetLBText(int index) const;
    int FindStringExact(int startAfter, std::u16string_view text) const;
    void SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnCreate() override;
};

}  // namespace plat
