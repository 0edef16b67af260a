/*
 * Switches between child pages with a column of tab buttons. AddPage pairs each page with a button
 * under one index, and LayoutPages fits the pages into the placeholder's rectangle. A click
 * arrives in OnCommand and a change by code in fnSetActivePage; both reset the buttons, highlight
 * one, hide the other pages, show the chosen one and post WM_ACTIVATE to tell the pages.
 * LayoutPages has to run after the page windows are created, because it skips pages without a
 * handle.
 */
#include "netui/pages/tab_dialog.h"

#include <mutex>

#include "netui/support/log.h"
#include "platform/ui/cursor.h"

using namespace plat;

void CTabDialog::RegisterTemplate() {
    static std::once_flag once;
    // The template is shared by all instances, so it is registered just once, however many dialogs
    // are constructed.
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = kTemplateId;
        t.rect = RECT{0, 0, 547, 240};
        t.style = WS_CHILD;
        // The buttons take x from 4 to 88; the placeholder starts at 94 and, being 453 wide, ends
        // at the dialog's right edge, 547. It must stay the last item, because the line after the
        // list changes back().
        t.items = {
            Item(kHomeButtonId, ControlKind::Button, 4, 12, 84, 26, u"Home", BS_OWNERDRAW),
            Item(kJoinButtonId, ControlKind::Button, 4, 42, 84, 26, u"Join a Network", BS_OWNERDRAW),
            Item(kOtherButtonId, ControlKind::Button, 4, 72, 84, 26, u"Other Info", BS_OWNERDRAW),
            Item(kPlaceholderId, ControlKind::Static, 94, 0, 453, 240, u"", 0),
        };
        t.items.back().style &= ~WS_VISIBLE;  // a frame whose only use is its rectangle
        RegisterDialogTemplate(t);
    });
}

int CTabDialog::TabTextAlignStyle(int tabIndex, int languageIndex) {
    // Only tab 1 with language 11 gives 3; tab 1 with language 10 or tab 0 with language 11 gives
    // 4.
    return tabIndex == 1 && languageIndex == 11 ? 3 : 4;
}

CTabDialog::CTabDialog() : CDialog(kTemplateId) {
    RegisterTemplate();
}

CTabDialog::~CTabDialog() {
    // The maps hold plain pointers, so clearing them forgets the pages without deleting them.
    m_pages.clear();
    m_buttons.clear();
    DestroyWindow();
}

void CTabDialog::DoDataExchange() {
    m_btnHome.SubclassDlgItem(kHomeButtonId, this);
    m_btnJoin.SubclassDlgItem(kJoinButtonId, this);
    m_btnOther.SubclassDlgItem(kOtherButtonId, this);
}

CHoverTextButton* CTabDialog::GetTabButton(int controlId) {
    switch (controlId) {
        case kHomeButtonId:
            return &m_btnHome;
        case kJoinButtonId:
            return &m_btnJoin;
        case kOtherButtonId:
            return &m_btnOther;
        default:
            return nullptr;
    }
}

void CTabDialog::SetupTabButton(int controlId, std::u16string_view caption, int alignStyle) {
    CHoverTextButton* b = GetTabButton(controlId);
    if (!b)
        return;
    b->SetBitmap(kNormalTabBitmap);
    b->SetWindowText(caption);
    b->SetButtonCursor(LoadStandardCursor(StdCursor::Hand));
    b->SetTextAlign(alignStyle);
}

int CTabDialog::AddPage(CTabPage* page, CHoverTextButton* button) {
    // Indexes run on without gaps, which the loops that stop at the first missing index depend on.
    // With a count of 2 the page is stored under 2 and the count becomes 3. The caller keeps
    // ownership and must keep page and button alive while the dialog uses them.
    m_pages[m_nPageCount] = page;
    m_buttons[m_nPageCount] = button;
    ++m_nPageCount;
    return 1;
}

CTabPage* CTabDialog::GetPage(int index) const {
    auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second;
}

void CTabDialog::LayoutPages() {
    CWnd* placeholder = GetDlgItem(kPlaceholderId);
    if (!placeholder)
        return;
    RECT r;
    placeholder->GetWindowRect(&r);
    // The pages are positioned in client coordinates, but GetWindowRect gives screen coordinates.
    ScreenToClient(&r);
    // Checking count first keeps operator[] from inserting null entries.
    for (int i = 0; m_pages.count(i) && m_buttons.count(i); ++i) {
        CTabPage* page = m_pages[i];
        if (page && page->GetSafeHwnd())
            page->SetWindowPos(placeholder->GetSafeHwnd(), r.left, 0, r.Width(), r.Height(), SWP_NOACTIVATE);
    }
    if (CTabPage* first = GetPage(0); first && first->GetSafeHwnd())
        first->ShowWindow(SW_SHOW);
}

void CTabDialog::ResetTabButtons() {
    // All buttons go back to normal before one is highlighted, so no earlier tab stays marked.
    for (auto& [index, button] : m_buttons) {
        if (!button)
            continue;
        button->SetBitmap(kNormalTabBitmap);
        button->SetTextColor(kNormalText);
        button->InvalidateRect(nullptr, true);
    }
}

void CTabDialog::Highlight(CHoverTextButton* button) {
    if (!button)
        return;
    button->SetBitmap(kSelectedTabBitmap);
    button->SetTextColor(kSelectedText);
}

BOOL CTabDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    netui::LogPrintf(u"CTabDialog::OnCommand(0x%08x,0x%08x)", static_cast<unsigned>(wParam),
                     static_cast<unsigned>(static_cast<std::uintptr_t>(lParam)));
    // The high word holds the notification code, and a plain click has code 0. A value such as
    // 0x00050001 carries code 5 and goes to the base class.
    if (wParam > 0xFFFF)
        return CDialog::OnCommand(wParam, lParam);
    ResetTabButtons();
    int found = -1;
    for (int i = 0; m_buttons.count(i); ++i) {
        CHoverTextButton* button = m_buttons[i];
        // The button is matched by window handle, not by control id. The test for a zero lParam
        // keeps a button without a window, whose handle is null, from matching.
        if (!button || HwndToLParam(button->GetSafeHwnd()) != lParam || !lParam)
            continue;
        Highlight(button);
        if (GetPage(i)) {
            found = i;
            break;
        }
    }
    // Without a matching button that has a page, the visible page and m_nActivePage stay as they
    // are.
    if (found < 0)
        return 0;
    m_nActivePage = found;
    for (const auto& [index, page] : m_pages) {
        if (index == found || !page)
            continue;
        // The messages are posted, so pages handle them after this function has queued them all:
        // the old pages' WA_INACTIVE comes before the new page's WA_ACTIVE.
        page->ShowWindow(SW_HIDE);
        page->PostMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    }
    CTabPage* page = m_pages[found];
    page->ShowWindow(SW_SHOW);
    netui::LogPrintf(u"activate page: %d", found);
    page->PostMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    return 1;
}

int CTabDialog::fnSetActivePage(int index, int refresh, int dump) {
    netui::LogPrintf(u"CTabDialog::fnSetActivePage: %d", index);
    // A negative index names no page either: refused like one past the end.
    if (index < 0 || index >= m_nPageCount)
        return 0;
    ResetTabButtons();
    if (auto it = m_buttons.find(index); it != m_buttons.end())
        Highlight(it->second);
    netui::LogText(u"CTabDialog::fnSetActivePage... getting page");
    CTabPage* page = GetPage(index);
    // A null page still counts as success: its tab is highlighted, but the visible page and
    // m_nActivePage do not change.
    if (!page)
        return 1;
    netui::LogText(u"CTabDialog::fnSetActivePage... show page");
    for (const auto& [i, p] : m_pages) {
        if (!p)
            continue;
        // Unlike in OnCommand, the chosen page is included, so even a page that is already active
        // gets WA_INACTIVE followed by WA_ACTIVE.
        p->ShowWindow(SW_HIDE);
        p->PostMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    }
    m_nActivePage = index;
    // The requests are set before WA_ACTIVE is posted, so the page can find them when it handles
    // that message. A dump request counts for page 1 alone; with index 2 it is ignored.
    if (refresh)
        page->m_nRefreshRequest = 1;
    if (dump && index == 1)
        page->m_nSurveyDumpRequest = 1;
    page->ShowWindow(SW_SHOW);
    page->PostMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    return 1;
}

bool CTabDialog::OnCtlColor(CtlColor& colors, CWnd* control, UINT ctlType) {
    // Only the dialog's own background gets the brush; its controls are left to the base class.
    if (control == this && ctlType == CTLCOLOR_DLG) {
        colors.brush = m_background;
        return true;
    }
    return CDialog::OnCtlColor(colors, control, ctlType);
}
