// The standard controls a dialog template creates: static text and pictures, buttons, edits,
// combo boxes and report-view lists. Each keeps the Windows behaviour the dialogs rely on
// (notifications by WM_COMMAND and WM_NOTIFY to the parent, colours by WM_CTLCOLOR).
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/wnd.h"

class QHeaderView;
class QPainter;

namespace plat {

// What an owner-drawn control gets to draw with (DRAWITEMSTRUCT's useful part).
struct DrawItemInfo {
    QPainter& painter;
    RECT rect;
    UINT state = 0;  // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
    int ctlId = 0;
};

// Draws text the way DrawText does for the flags the controls use.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
// Returns the rectangle the text takes.
RECT DrawText(QPainter& painter, std::u16string_view text, const RECT& rect, UINT format);
RECT MeasureText(const QFont& font, std::u16string_view text, const RECT& rect, UINT format);

class CStatic : public CWnd {
public:
    void SetBitmap(const QImage& image);
    const QImage& GetBitmap() const { return m_image; }

protected:
    void OnPaint(QPainter& painter) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;

private:
    QImage m_image;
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

class CComboBox : public CWnd {
public:
    int AddString(std::u16string_view text);
    int InsertString(int index, std::u16string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;        // -1 when nothing is selected
    int SetCurSel(int index);     // -1 clears the selection
    std::u16string GetLBText(int index) const;
    int FindStringExact(int startAfter, std::u16string_view text) const;
    void SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnCreate() override;
};

// WM_NOTIFY records of the list control.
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
    void Notify(UINT code, int item, int subItem, UINT newState = 0);
};

// The object a dialog template's item becomes until the dialog subclasses it.
std::unique_ptr<CWnd> MakeTemplateControl(ControlKind kind);

}  // namespace plat
