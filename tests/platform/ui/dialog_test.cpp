// Dialog templates in dialog units, modal runs from any thread, keys and message boxes.
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <thread>

#include "gui_test_env.h"
#include "platform/ui/message_box.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/window_registry.h"

using namespace plat;
using uitest::PumpUntil;

namespace {

constexpr int kPageTemplate = 9001;

// Registers the five-control page that these tests build by its id. The four numbers of an item
// are left, top, width and height in dialog units, while a RECT holds right and bottom edges.
void RegisterPageTemplate() {
    DialogTemplate t;
    t.id = kPageTemplate;
    t.rect = RECT{0, 0, 200, 100};
    t.caption = u"Test page";
    t.items = {
        Item(1001, ControlKind::Static, 10, 10, 100, 12, u"&Name:"),
        Item(1002, ControlKind::Edit, 10, 24, 120, 14),
        Item(IDOK, ControlKind::Button, 80, 80, 50, 14, u"OK", BS_DEFPUSHBUTTON),
        Item(IDCANCEL, ControlKind::Button, 140, 80, 50, 14, u"Cancel"),
        Item(1003, ControlKind::Custom, 10, 44, 40, 20),
    };
    RegisterDialogTemplate(t);
}

// Ends itself from a timer with the value it was given; records where its handlers ran.
class TimedPage : public CDialog {
public:
    explicit TimedPage(int result) : CDialog(kPageTemplate), m_result(result) {}
    // Starts false, so a page whose OnInitDialog did not run fails the check as well.
    std::atomic<bool> initOnGuiThread{false};

protected:
    // Leaves the ending to a 20 ms timer, so EndDialog is called from within the running modal
    // loop and not during initialisation.
    BOOL OnInitDialog() override {
        initOnGuiThread = IsGuiThread();
        SetTimer(1, 20);
        return 1;
    }
    void OnTimer(UINT_PTR) override {
        // Timers repeat until they are killed, so this one is stopped before the run is ended.
        KillTimer(1);
        EndDialog(m_result);
    }

private:
    int m_result;
};

// The template is registered once for the suite. The message box answers are static state and are
// reset after each test, or a queued answer could be taken by a box in a later test.
class Dialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPageTemplate(); }
    void TearDown() override { MessageBoxAnswers::Reset(); }
};

}  // namespace

TEST_F(Dialogs, TemplateControlsArePlacedInDialogUnitsOfTheDialogFont) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(kPageTemplate));
    const DialogUnits u = dlg.Units();
    // The template names no font, so the dialog is expected to measure its units with 8 point MS
    // Shell Dlg.
    EXPECT_EQ(u, DialogBaseUnits(TemplateFont(u"MS Shell Dlg", 8)));

    CWnd* edit = dlg.GetDlgItem(1002);
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(dynamic_cast<CEdit*>(edit), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(IDOK)), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    RECT r;
    edit->GetClientRect(&r);
    // The edges follow from the edit's item: left 10 plus width 120 is 130, top 24 plus height 14
    // is 38.
    const RECT want = MapDialogRect(u, RECT{10, 24, 130, 38});
    EXPECT_EQ(r.Width(), want.Width());
    EXPECT_EQ(r.Height(), want.Height());
    EXPECT_EQ(edit->GetWidget()->pos(), QPoint(want.left, want.top));
    // 4 horizontal units make one average character, 8 vertical ones one line.
    EXPECT_EQ(MapDialogRect(u, RECT{0, 0, 4, 8}), (RECT{0, 0, u.baseX, u.baseY}));
    dlg.DestroyWindow();
}

TEST_F(Dialogs, SubclassingTakesOverAControlsPlaceTextAndId) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(kPageTemplate));
    CWnd* old = dlg.GetDlgItem(1001);
    // Copied before the subclassing, so that the old control and its widget need not be touched
    // afterwards.
    const QRect geometry = old->GetWidget()->geometry();
    CStatic mine;
    ASSERT_TRUE(mine.SubclassDlgItem(1001, &dlg));
    EXPECT_EQ(dlg.GetDlgItem(1001), &mine);
    EXPECT_EQ(mine.GetWidget()->geometry(), geometry);
    EXPECT_EQ(mine.GetWindowText(), u"&Name:");
    // No item has the id 4242, so there is no control to take over and the call reports failure.
    EXPECT_FALSE(CStatic().SubclassDlgItem(4242, &dlg));
    // Ends the dialog while `mine` still exists; being declared later, `mine` would otherwise be
    // destroyed before `dlg`.
    dlg.DestroyWindow();
}

TEST_F(Dialogs, AModalRunAskedForByAWorkerThreadReturnsThePagesResult) {
    TimedPage page(42);
    std::atomic<std::intptr_t> result{0};
    std::atomic<bool> done{false};
    std::thread wizard([&] {
        result = page.DoModal();  // blocks this thread, not the GUI
        done = true;
    });
    // The page needs the GUI thread, which is this one, so events are pumped until the worker is
    // done. Joining first would leave both threads waiting for each other.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    wizard.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(page.initOnGuiThread);
    EXPECT_EQ(page.GetSafeHwnd(), nullptr);  // the window ends with the run
}

TEST_F(Dialogs, AModalRunOnTheGuiThreadEndsWithEndDialog) {
    TimedPage page(7);
    // Called on the GUI thread, DoModal handles the events itself, including the timer that ends
    // the page, so no pumping is needed around it.
    EXPECT_EQ(page.DoModal(), 7);
    // A second run of the same object builds the page again.
    EXPECT_EQ(page.DoModal(), 7);
}

TEST_F(Dialogs, AMissingTemplateFailsTheRun) {
    CDialog dlg(4711);
    // No template is registered under 4711. The run reports this as -1, which differs from the
    // values the pages above end with.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(4711));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // Records the id of each command before deciding what to do with it. With endOnCommand off the
    // command goes no further, and the page stays open for more keys.
    struct Page : CDialog {
        Page() : CDialog(kPageTemplate) {}
        std::vector<int> commands;
        bool endOnCommand = true;
        BOOL OnCommand(WPARAM w, LPARAM l) override {
            commands.push_back(static_cast<int>(LOWORD(w)));
            return endOnCommand ? CDialog::OnCommand(w, l) : 1;
        }
    };
    {
        Page page;
        // Passing IDOK on to CDialog would end the page at the first Enter, and the second key
        // press below needs it open.
        page.endOnCommand = false;
        ASSERT_TRUE(page.Create(kPageTemplate));
        page.ShowWindow(SW_SHOW);
        QWidget* edit = page.GetDlgItem(1002)->GetWidget();
        // The focus is put in the edit, not on a button, so the command that Enter produces has to
        // come from the dialog's default button.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(page.commands, std::vector<int>{IDOK});
        // Moves the default from OK to Cancel while the page is open; the same key in the same
        // edit must then give IDCANCEL.
        page.SendMessage(DM_SETDEFID, IDCANCEL);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(page.commands.back(), IDCANCEL);
        page.DestroyWindow();
    }
    {
        Page page;
        ASSERT_TRUE(page.Create(kPageTemplate));
        page.ShowWindow(SW_SHOW);
        QTest::keyClick(page.GetDlgItem(1002)->GetWidget(), Qt::Key_Escape);
        EXPECT_EQ(page.commands, std::vector<int>{IDCANCEL});
        EXPECT_FALSE(page.IsWindowVisible());  // OnCancel ended (hid) the page
        page.DestroyWindow();
    }
}

TEST_F(Dialogs, AButtonClickReachesTheParentAsACommandWithTheButtonsHandle) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(kPageTemplate));
    LPARAM from = 0;
    dlg.OnCommandId(IDCANCEL, BN_CLICKED, [&] {});
    // Keeps the LPARAM of the Cancel command, which should carry the handle of the button that was
    // clicked. The id check keeps other commands from overwriting it.
    dlg.OnMessage(WM_COMMAND, [&](WPARAM w, LPARAM l) {
        if (LOWORD(w) == IDCANCEL)
            from = l;
        return LRESULT{1};
    });
    auto* cancel = dynamic_cast<CButton*>(dlg.GetDlgItem(IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    cancel->Click();
    EXPECT_EQ(HwndFromLParam(from), cancel->GetSafeHwnd());
    dlg.DestroyWindow();
}

TEST_F(Dialogs, MessageBoxesTakeQueuedAnswersOnAnyThread) {
    // The answer is queued before the worker starts. The box then returns without being shown, so
    // the worker can be joined at once, with no events pumped.
    MessageBoxAnswers::SetNextAnswer(IDYES);
    int answer = 0;
    std::thread worker(
        [&] { answer = MessageBox(nullptr, u"Delete?", u"Caption", MB_YESNO | MB_ICONQUESTION); });
    worker.join();
    EXPECT_EQ(answer, IDYES);
    const auto seen = MessageBoxAnswers::Answered();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, u"Delete?");
    EXPECT_EQ(seen[0].caption, u"Caption");
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(Dialogs, AShownMessageBoxIsFoundByItsCaptionAndClosedByAPostedEscape) {
    struct Case {
        UINT type;
        int expected;
    };
    // What Escape means depends on the buttons: with a Cancel button it gives IDCANCEL, and a box
    // that has just OK gives IDOK.
    for (const Case c : {Case{MB_OKCANCEL, IDCANCEL}, Case{MB_OK | MB_ICONERROR, IDOK}}) {
        std::atomic<int> answer{-1};
        std::thread worker([&] { answer = MessageBox(nullptr, u"Not found", u"Adapter Guide", c.type); });
        HWND box = nullptr;
        // The box is opened by the worker at some later moment, so the search is repeated while
        // events run. The lower-case caption also shows that titles are matched without regard to
        // case.
        ASSERT_TRUE(
            PumpUntil([&] { return (box = FindWindow(kDialogClassName, u"adapter guide")) != nullptr; }));
        // -1 stands for "not answered yet": the box was found while its caller was still waiting,
        // and the Escape below is what ends it.
        EXPECT_EQ(answer.load(), -1);
        PostMessage(box, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        ASSERT_TRUE(PumpUntil([&] { return answer.load() != -1; }));
        worker.join();
        EXPECT_EQ(answer.load(), c.expected);
        // The caption must be gone once the call has returned; the next case uses the same one and
        // could otherwise find the old box.
        EXPECT_EQ(FindWindow(kDialogClassName, u"Adapter Guide"), nullptr);
    }
}
