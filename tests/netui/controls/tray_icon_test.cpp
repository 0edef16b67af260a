// The tray icon's record semantics against a recording shell.
#include "netui/controls/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "../../platform/ui/gui_test_env.h"
#include "../../platform/ui/test_windows.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

// Takes the place of the system tray and keeps a list of the commands and records that CTrayIcon
// sends, which the tests then read back. The Tray fixture installs it before each test and removes
// it afterwards. SetIcon leads to Notify on the installed shell, and the value returned there
// decides whether the icon counts as shown. Setting failNext makes one call fail.
class RecordingShell : public TrayShell {
public:
    // Holds a copy of the record, so an entry keeps the values of its own call even if the icon
    // changes its record later.
    struct Call {
        DWORD command;
        NotifyIconData data;
    };
    std::vector<Call> calls;
    bool failNext = false;

    BOOL Notify(DWORD command, const NotifyIconData& data, DWORD* error) override {
        calls.push_back(Call{command, data});
        // The flag is cleared at once, so the call after the failed one succeeds again. The failed
        // call is in the list as well, because it was recorded first.
        if (failNext) {
            failNext = false;
            *error = ERROR_TRAY_UNAVAILABLE;
            return 0;
        }
        return 1;
    }
};

class Tray : public ::testing::Test {
protected:
    void SetUp() override { SetTrayShell(&shell); }
    // The icons in the tests are local objects and end before this runs, so the removal they send
    // on destruction still reaches the recording shell.
    void TearDown() override { SetTrayShell(nullptr); }
    RecordingShell shell;
};

}  // namespace

TEST_F(Tray, TheIconsAreBuiltIn) {
    for (int id : {157, 158, 159}) EXPECT_FALSE(LoadResourceIcon(id).isNull()) << id;
}

TEST_F(Tray, FirstCallAddsTheNextModifiesAndZeroRemoves) {
    CTrayIcon tray;
    EXPECT_EQ(tray.GetIconId(), 0);
    EXPECT_TRUE(tray.SetIcon(158));
    EXPECT_EQ(tray.GetIconId(), 158);
    EXPECT_TRUE(tray.SetIcon(159, u"VELMORA is connected to home", u""));
    EXPECT_EQ(tray.GetIconId(), 159);
    // An icon is already shown, so the shell gets a modify call even though the id is replaced by
    // 157.
    EXPECT_TRUE(tray.SetIcon(4711));  // any other id shows the no-link icon
    EXPECT_EQ(tray.GetIconId(), 157);
    EXPECT_TRUE(tray.SetIcon(0));
    EXPECT_EQ(tray.GetIconId(), 0);
    // Adding 158, changing to 159, changing to the fallback and removing make four calls.
    ASSERT_EQ(shell.calls.size(), 4u);
    EXPECT_EQ(shell.calls[0].command, NIM_ADD);
    EXPECT_EQ(shell.calls[1].command, NIM_MODIFY);
    EXPECT_EQ(shell.calls[2].command, NIM_MODIFY);
    EXPECT_EQ(shell.calls[3].command, NIM_DELETE);
    EXPECT_EQ(shell.calls[1].data.szTip, u"VELMORA is connected to home");
    EXPECT_TRUE(shell.calls[1].data.uFlags & NIF_TIP);

    EXPECT_TRUE(tray.SetIcon(0));  // nothing shown: the shell is not called
    EXPECT_EQ(shell.calls.size(), 4u);
}

TEST_F(Tray, TextsAreCutAndTheBalloonStaysFiveSeconds) {
    CTrayIcon tray;
    // Both texts are longer than the record allows: 300 characters are cut to 127 and 400 to 255.
    // The classic Windows record has 128 and 256 places, with one taken by the closing zero.
    const std::u16string tip(300, u't');
    const std::u16string balloon(400, u'b');
    tray.SetIcon(157, tip, balloon);
    // Refers into the vector of calls, so it is valid until the next call is recorded and the
    // vector may move. After the second SetIcon the record is fetched again with back().
    const NotifyIconData& d = shell.calls.back().data;
    EXPECT_EQ(d.szTip.size(), 127u);
    EXPECT_EQ(d.szInfo.size(), 255u);
    EXPECT_TRUE(d.szInfoTitle.empty());
    EXPECT_EQ(d.uTimeout, 5000u);
    EXPECT_EQ(d.uFlags, NIF_ICON | NIF_TIP | NIF_INFO);  // no window: no callback message

    // An empty tooltip keeps the record's text and sets no tooltip flag.
    tray.SetIcon(QIcon(LoadResourceIcon(158)), u"", u"");
    EXPECT_EQ(shell.calls.back().data.szTip.size(), 127u);
    EXPECT_FALSE(shell.calls.back().data.uFlags & NIF_TIP);
}

TEST_F(Tray, MouseMessagesGoToTheNotificationWindow) {
    uitest::RecordingWnd wnd;
    CTrayIcon tray;
    // Set before the icon is added, so that the very first record already carries the window and
    // its message.
    tray.SetNotificationWnd(&wnd, WM_APP + 201);
    tray.SetIcon(158);
    EXPECT_TRUE(shell.calls.back().data.uFlags & NIF_MESSAGE);
    EXPECT_EQ(shell.calls.back().data.hWnd, wnd.GetSafeHwnd());
    EXPECT_EQ(shell.calls.back().data.uCallbackMessage, WM_APP + 201);
}

TEST_F(Tray, AFailedCallClearsTheHandleSoTheNextOneAddsAgain) {
    CTrayIcon tray;
    // Makes the add call fail. The id must then stay 0, because an icon believed to be shown would
    // make the next SetIcon send a modify call for something the shell does not have.
    shell.failNext = true;
    EXPECT_FALSE(tray.SetIcon(158));
    // This is the code the shell wrote through its error pointer, kept where callers can read it
    // after the failure.
    EXPECT_EQ(GetLastShellError(), ERROR_TRAY_UNAVAILABLE);
    EXPECT_EQ(tray.GetIconId(), 0);
    EXPECT_TRUE(tray.SetIcon(158));
    EXPECT_EQ(shell.calls.back().command, NIM_ADD);
}

TEST_F(Tray, DestructionRemovesTheIcon) {
    {
        // The inner scope ends the icon's life while the shell is still installed; the two calls
        // are the add and the removal.
        CTrayIcon tray;
        tray.SetIcon(157);
    }
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls.back().command, NIM_DELETE);
}

TEST_F(Tray, ThePopupMenuIsTheFirstSubmenuAndAWmNullFollowsIt) {
    // The commands sit one level down, inside a single "Tray" entry, because ShowPopupMenu shows
    // the first submenu and not the top level.
    RegisterMenuTemplate(173, {MenuItemTemplate{0,
                                                u"Tray",
                                                MF_POPUP,
                                                {{32772, u"Enable notification", MF_CHECKED, {}},
                                                 {32774, u"Middle", 0, {}},
                                                 {32773, u"Exit", 0, {}}}}});
    uitest::RecordingWnd wnd;
    CTrayIcon tray;
    tray.SetNotificationWnd(&wnd, WM_APP + 201);
    // A menu without entries has no first submenu, so it is refused with 0 just like a null
    // pointer.
    CMenu empty;
    empty.CreatePopupMenu();
    EXPECT_EQ(tray.ShowPopupMenu(&empty), 0);
    EXPECT_EQ(tray.ShowPopupMenu(nullptr), 0);

    // Counts WM_NULL and keeps the command ids, which WM_COMMAND carries in the low word of
    // wParam. Messages still go on to RecordingWnd, so its own handling stays in effect.
    struct NullWatcher : uitest::RecordingWnd {
        int nulls = 0;
        std::vector<unsigned> commands;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_NULL)
                ++nulls;
            if (m == WM_COMMAND)
                commands.push_back(LOWORD(w));
            return RecordingWnd::WindowProc(m, w, l);
        }
    } owner;
    // The menu's messages go to the notification window, so the watcher has to take over that role
    // before the menu is shown.
    tray.SetNotificationWnd(&owner, WM_APP + 201);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(173));
    // The command is found by its id although it lies in the submenu. Two entries remain, so
    // "Exit" moves from index 2 to index 1.
    menu.RemoveMenu(32774, MF_BYCOMMAND);
    // Returns while the popup is still open, which is why the test can look at its actions and
    // trigger one afterwards.
    EXPECT_EQ(tray.ShowPopupMenu(&menu), 1);
    ASSERT_NE(CMenu::ActivePopup(), nullptr);
    const auto actions = CMenu::ActivePopup()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isChecked());
    actions[1]->trigger();  // Exit
    // The command and the WM_NULL may arrive after trigger() has returned, so the loop runs until
    // both are there.
    ASSERT_TRUE(uitest::PumpUntil([&] { return owner.nulls == 1 && !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands, std::vector<unsigned>{32773});
    // trigger() runs the action without a click on the menu, so the popup may still be open;
    // closing it keeps it from reaching into the next test.
    if (CMenu::ActivePopup())
        CMenu::ActivePopup()->close();
}
