// CTabDialog: the lower half of the main window. Three bitmap buttons in a column at the left act
// as tabs; the pages are modeless child dialogs stacked over the placeholder 1272, one visible.
// Pages learn that they were shown or hidden by a posted WM_ACTIVATE (WA_ACTIVE / WA_INACTIVE).
#pragma once

#include <map>
#include <string>

#include "netui/controls/hover_button.h"
#include "platform/ui/dialog.h"

// A page of the container: the request flags the container sets when it shows a page on request
// (the network list page acts on them when it is activated).
class CTabPage : public plat::CDialog {
public:
    using plat::CDialog::CDialog;
    int m_nRefreshRequest = 0;
    int m_nSurveyDumpRequest = 0;
};

class CTabDialog : public plat::CDialog {
public:
    static constexpr int kTemplateId = 230;
    static constexpr int kHomeButtonId = 1251;
    static constexpr int kJoinButtonId = 1270;
    static constexpr int kOtherButtonId = 1271;
    static constexpr int kPlaceholderId = 1272;
    static constexpr int kNormalTabBitmap = 231;
    static constexpr int kSelectedTabBitmap = 249;
    static constexpr plat::COLORREF kNormalText = 0x000000;
    static constexpr plat::COLORREF kSelectedText = 0xFFFFFF;

    CTabDialog();
    ~CTabDialog() override;

    // Registers dialog template 230 (done by the constructor as well; repeated calls do nothing).
    static void RegisterTemplate();
    // The alignment style of a tab button's caption: 3 for "Join a Network" in Portuguese
    // (language 11), whose caption is long, else 4.
    static int TabTextAlignStyle(int tabIndex, int languageIndex);

    // The tab button of a control id (1251, 1270, 1271), or null.
    CHoverTextButton* GetTabButton(int controlId);
    // Gives a tab button its normal look, caption, hand cursor and alignment style.
    void SetupTabButton(int controlId, std::u16string_view caption, int alignStyle);

    // Stores the page and its button under the next index. Always 1.
    int AddPage(CTabPage* page, CHoverTextButton* button);
    void LayoutPages();
    // Shows page `index`; 0 when the index is not a page index (nothing changes), else 1.
    int fnSetActivePage(int index, int refresh, int dump);

    int GetPageCount() const { return m_nPageCount; }
    int GetActivePage() const { return m_nActivePage; }
    CTabPage* GetPage(int index) const;

    // The brush the background is painted with (the main window's shared light grey).
    void SetBackgroundBrush(const QBrush& brush) { m_background = brush; }

    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    bool OnCtlColor(plat::CtlColor& colors, plat::CWnd* control, plat::UINT ctlType) override;

protected:
    void DoDataExchange() override;

private:
    void ResetTabButtons();
    void Highlight(CHoverTextButton* button);

    CHoverTextButton m_btnHome;
    CHoverTextButton m_btnJoin;
    CHoverTextButton m_btnOther;
    std::map<int, CTabPage*> m_pages;
    std::map<int, CHoverTextButton*> m_buttons;
    int m_nPageCount = 0;
    int m_nActivePage = -1;
    QBrush m_background{QColor(229, 229, 229)};
};
