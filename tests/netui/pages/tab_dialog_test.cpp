// The tab container: pages, tab buttons and the WM_ACTIVATE each page is told.
#include "netui/pages/tab_dialog.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "../../platform/ui/gui_test_env.h"

using namespace plat;
using uitest::PumpUntil;

namespace {

// Builds a tab dialog with three pages, switches between them by direct call, by mouse click and
// by WM_COMMAND, and checks which page is visible, how the buttons look and what activation the
// pages were told. Page writes down the states that reach OnActivate. These messages are posted,
// so a test has to run the message loop before it reads them, and Settle empties the lists so that
// old ones are not counted. Set-up runs from the outside in: template, main window, tab dialog,
// pages, then layout and the first activation.
constexpr int kPageTemplate = 9301;

class Page : public CTabPage {
public:
    Page() : CTabPage(kPageTemplate) {}
    std::vector<WPARAM> activations;
    void OnActivate(UINT state) override { activations.push_back(state); }
};

class Tabs : public ::testing::Test {
protected:
    void SetUp() override {
        DialogTemplate t;
        t.id = kPageTemplate;
        t.rect = RECT{0, 0, 100, 100};
        // The pages live inside the tab dialog, so their template asks for child windows.
        t.style = WS_CHILD;
        RegisterDialogTemplate(t);

        CreateParams p;
        p.style = WS_POPUP | WS_VISIBLE;
        p.rect = RECT{0, 0, 1000, 500};
        ASSERT_TRUE(main.Create(p, nullptr));
        ASSERT_TRUE(tabs.Create(CTabDialog::kTemplateId, &main));
        tabs.ShowWindow(SW_SHOW);
        // Ids and names share the index of their page: 0 is Home, 1 is Join and 2 is Other. The
        // order of the AddPage calls sets the index that fnSetActivePage takes later, so these
        // lists must stay in step.
        const int ids[3] = {CTabDialog::kHomeButtonId, CTabDialog::kJoinButtonId, CTabDialog::kOtherButtonId};
        const char16_t* names[3] = {u"Home", u"Join a Network", u"Other Info"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(pages[i].Create(kPageTemplate, &tabs));
            tabs.SetupTabButton(ids[i], names[i], CTabDialog::TabTextAlignStyle(i, 0));
            EXPECT_EQ(tabs.AddPage(&pages[i], tabs.GetTabButton(ids[i])), 1);
        }
        // Runs after the last page has been added, so that all three get their place over the
        // placeholder.
        tabs.LayoutPages();
        ASSERT_EQ(tabs.fnSetActivePage(0, 0, 0), 1);
        // The activation above has posted messages of its own; they are dropped here so that a
        // test counts just what it causes.
        Settle();
    }
    void TearDown() override {
        // Children are destroyed before their parents: pages, then the tab dialog, then the main
        // window.
        for (auto& p : pages) p.DestroyWindow();
        tabs.DestroyWindow();
        main.DestroyWindow();
    }

    // Lets the posted WM_ACTIVATE messages arrive, then forgets them.
    void Settle() {
        uitest::PumpFor(30);
        for (auto& p : pages) p.activations.clear();
    }
    // The list is in page order, so {false, true, false} means that page 1 alone is shown.
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (auto& p : pages) v.push_back(p.IsWindowVisible());
        return v;
    }
    // Without a position QTest clicks the centre of the button, so the test takes the same way as
    // a user's click.
    void Click(int buttonId) { QTest::mouseClick(tabs.GetTabButton(buttonId)->GetWidget(), Qt::LeftButton); }

    CWnd main;
    CTabDialog tabs;
    Page pages[3];
};

}  // namespace

TEST_F(Tabs, PagesSitOverThePlaceholderAndTheFirstIsShown) {
    EXPECT_EQ(tabs.GetPageCount(), 3);
    EXPECT_EQ(tabs.GetActivePage(), 0);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    RECT holder, page;
    tabs.GetDlgItem(CTabDialog::kPlaceholderId)->GetWindowRect(&holder);
    // Uses the last page, which is hidden at this point, to show that the layout covers pages not
    // on view. Both rectangles come from GetWindowRect and so share one coordinate system.
    pages[2].GetWindowRect(&page);
    EXPECT_EQ(page.left, holder.left);
    EXPECT_EQ(page.Width(), holder.Width());
    EXPECT_EQ(page.Height(), holder.Height());
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kHomeButtonId)->GetBitmapId(), CTabDialog::kSelectedTabBitmap);
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kHomeButtonId)->GetTextColor(), CTabDialog::kSelectedText);
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kJoinButtonId)->GetBitmapId(), CTabDialog::kNormalTabBitmap);
}

TEST_F(Tabs, AnIndexOutsideThePagesIsRefusedAndChangesNothing) {
    // The pages have the indices 0 to 2, so 3 is the first one too high and -1 is one too low.
    for (int index : {3, 7, -1}) {
        EXPECT_EQ(tabs.fnSetActivePage(index, 0, 0), 0);
        EXPECT_EQ(tabs.GetActivePage(), 0);
        EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    }
    // Gives posted messages time to arrive; without this the empty lists would prove nothing.
    uitest::PumpFor(20);
    for (auto& p : pages) EXPECT_TRUE(p.activations.empty());
}

TEST_F(Tabs, RefreshAndDumpRequestsGoToThePageShown) {
    // The second argument asks for a refresh and the third for a survey dump; both are left as
    // requests on the page that becomes active.
    EXPECT_EQ(tabs.fnSetActivePage(1, 1, 1), 1);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(pages[1].m_nRefreshRequest, 1);
    EXPECT_EQ(pages[1].m_nSurveyDumpRequest, 1);
    // Waits for two messages on the target, because checking after the first would see the hiding
    // but not the activation.
    ASSERT_TRUE(PumpUntil([&] { return pages[1].activations.size() == 2; }));
    // Every page is hidden first (the target too), then the target is activated.
    EXPECT_EQ(pages[1].activations, (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
    EXPECT_EQ(pages[0].activations, std::vector<WPARAM>{WA_INACTIVE});

    EXPECT_EQ(tabs.fnSetActivePage(2, 0, 1), 1);
    EXPECT_EQ(pages[2].m_nSurveyDumpRequest, 0);  // only the network list page dumps
    EXPECT_EQ(pages[2].m_nRefreshRequest, 0);
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kOtherButtonId)->GetBitmapId(), CTabDialog::kSelectedTabBitmap);
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kJoinButtonId)->GetBitmapId(), CTabDialog::kNormalTabBitmap);
}

TEST_F(Tabs, ClickingATabShowsItsPageAndClickingItAgainRefreshesIt) {
    Click(CTabDialog::kJoinButtonId);
    EXPECT_EQ(tabs.GetActivePage(), 1);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));
    // Drops the messages of the first click, so that the lists below hold the effect of the second
    // one alone.
    Settle();
    Click(CTabDialog::kJoinButtonId);
    // Waits for all three pages, since their messages are posted separately.
    ASSERT_TRUE(PumpUntil([&] {
        return !pages[1].activations.empty() && !pages[0].activations.empty() &&
               !pages[2].activations.empty();
    }));
    // On a repeated click the shown page gets WA_ACTIVE without a WA_INACTIVE before it, unlike
    // the switch by fnSetActivePage, which tells its target both.
    EXPECT_EQ(pages[1].activations, std::vector<WPARAM>{WA_ACTIVE});
    EXPECT_EQ(pages[0].activations, std::vector<WPARAM>{WA_INACTIVE});
    EXPECT_EQ(pages[2].activations, std::vector<WPARAM>{WA_INACTIVE});
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kJoinButtonId)->GetTextColor(), CTabDialog::kSelectedText);
}

TEST_F(Tabs, ACommandFromNoTabButtonLeavesNoTabHighlighted) {
    // No tab button has the id 4242. The highlight is taken off the old tab and no button gains
    // it, while the page on view stays.
    EXPECT_EQ(tabs.SendMessage(WM_COMMAND, MAKEWPARAM(4242, 0), 0), 0);
    for (int id : {CTabDialog::kHomeButtonId, CTabDialog::kJoinButtonId, CTabDialog::kOtherButtonId}) {
        EXPECT_EQ(tabs.GetTabButton(id)->GetBitmapId(), CTabDialog::kNormalTabBitmap);
        EXPECT_EQ(tabs.GetTabButton(id)->GetTextColor(), CTabDialog::kNormalText);
    }
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));  // the page stays
    // A notification code in the high word goes to the default handling, leaving the look alone.
    tabs.fnSetActivePage(0, 0, 0);
    // The high word holds code 1 instead of 0. If it were taken for a plain click, page 1 would
    // become active and the Home button would lose its highlight.
    tabs.SendMessage(WM_COMMAND, MAKEWPARAM(CTabDialog::kJoinButtonId, 1),
                     HwndToLParam(tabs.GetTabButton(CTabDialog::kJoinButtonId)->GetSafeHwnd()));
    EXPECT_EQ(tabs.GetActivePage(), 0);
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kHomeButtonId)->GetBitmapId(), CTabDialog::kSelectedTabBitmap);
}

TEST_F(Tabs, ThePortugueseJoinTabUsesAlignmentThree) {
    struct Case {
        int tab, language, style;
    };
    // Style 3 needs both tab 1 and language 11. The other cases change the language or the tab,
    // and each falls back to 4.
    for (const Case c : {Case{1, 11, 3}, Case{1, 0, 4}, Case{0, 11, 4}, Case{2, 11, 4}})
        EXPECT_EQ(CTabDialog::TabTextAlignStyle(c.tab, c.language), c.style) << c.tab << "/" << c.language;
    // The set-up passed language 0, so the real Join button carries the usual style.
    EXPECT_EQ(tabs.GetTabButton(CTabDialog::kJoinButtonId)->GetTextAlign(), 4);
}

TEST_F(Tabs, TheBackgroundIsTheSharedLightGrey) {
    const QImage shot = tabs.GetWidget()->grab().toImage();
    // The point near the lower left corner lies clear of the buttons and pages, so it shows the
    // dialog's own background.
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 2), QColor(229, 229, 229));
}
