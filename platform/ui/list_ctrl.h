// CListCtrl: a report-view list (rows of text under column headings, one row selected at a time)
// and the WM_NOTIFY records it sends its parent: selection changes, double clicks and clicks on
// a column heading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

class QHeaderView;

namespace plat {

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
};
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, std::u16string_view heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    int InsertItem(int item, std::u16string_view text);
    bool SetItemText(int item, int subItem, std::u16string_view text);
    std::u16string GetItemText(int item, int subItem) const;
    bool DeleteAllItems();
    int GetItemCount() const;
    int GetSelectedItem() const;  // -1 when none
    bool SetItemState(int item, UINT state, UINT mask);
    bool EnsureVisible(int item);
    void SetExtendedStyle(DWORD style);
    void SetItemData(int item, std::intptr_t data);
    std::intptr_t GetItemData(int item) const;
    // The header view; a header class may put its own in place.
    QHeaderView* GetHeaderView() const;
    void SetHeaderView(QHeaderView* header);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnCreate() override;

private:
    // Makes the headings clickable and reports their clicks as LVN_COLUMNCLICK.
    void WatchHeader(QHeaderView* header);
    void Notify(UINT code, int item, int subItem, UINT newState = 0);
};

}  // namespace plat
