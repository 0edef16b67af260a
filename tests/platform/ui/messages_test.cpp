// Posted and sent messages between threads.
#include "platform/ui/messages.h"

#include <gtest/gtest.h>

#include <thread>

#include "gui_test_env.h"
#include "test_windows.h"

using namespace plat;
using uitest::PumpUntil;
using uitest::RecordingWnd;

// Four threads post 400 messages each, 1600 in all. Messages of different threads may interleave;
// the order is checked within each thread.
TEST(Messages, PostedFromWorkersArriveInOrderOnTheGuiThread) {
    RecordingWnd wnd;
    const HWND h = wnd.GetSafeHwnd();
    constexpr int kThreads = 4;
    constexpr int kEach = 400;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([h, t] {
            // A failed ASSERT leaves this lambda and not the test, so the thread stops posting and
            // the count awaited below is not reached.
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(PostMessage(h, WM_APP + 1, static_cast<WPARAM>(t), i));
        });
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count() == kThreads * kEach; }));
    for (auto& w : workers) w.join();

    // Starts at -1 so that a thread's first message, with lParam 0, is already the expected last +
    // 1. A lost, repeated or swapped message breaks the chain.
    std::vector<LPARAM> last(kThreads, -1);
    for (const auto& r : wnd.Got()) {
        EXPECT_TRUE(r.onGuiThread);
        ASSERT_LT(r.wParam, static_cast<WPARAM>(kThreads));
        EXPECT_EQ(r.lParam, last[r.wParam] + 1) << "thread " << r.wParam << " out of order";
        last[r.wParam] = r.lParam;
    }
}

TEST(Messages, PostedAndSentFromOneThreadKeepTheirOrder) {
    RecordingWnd wnd;
    const HWND h = wnd.GetSafeHwnd();
    LRESULT sendResult = 0;
    std::thread worker([&] {
        PostMessage(h, WM_APP + 1, 1, 0);
        // RecordingWnd answers with twice the wParam, so 21 comes back as 42. The third message is
        // not posted until this call has returned.
        sendResult = SendMessage(h, WM_APP + 2, 21, 0);  // waits for the GUI thread
        PostMessage(h, WM_APP + 3, 3, 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count() == 3; }));
    worker.join();
    EXPECT_EQ(sendResult, 42);
    const auto got = wnd.Got();
    EXPECT_EQ(got[0].message, WM_APP + 1);
    EXPECT_EQ(got[1].message, WM_APP + 2);
    EXPECT_EQ(got[2].message, WM_APP + 3);
    EXPECT_TRUE(got[1].onGuiThread);
}

TEST(Messages, AStaleHandleNamesNoWindow) {
    HWND h = nullptr;
    {
        RecordingWnd wnd;
        h = wnd.GetSafeHwnd();
        EXPECT_TRUE(IsWindow(h));
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(PostMessage(h, WM_APP + 1, 0, 0), 0);
    LRESULT r = -1;
    // Nothing pumps events while the worker is joined, so a send to an ended window must return 0
    // by itself; waiting for the GUI thread would hang the test.
    std::thread worker([&] { r = SendMessage(h, WM_APP + 1, 5, 0); });
    worker.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(PostMessage(nullptr, WM_APP + 1, 0, 0), 0);
}

TEST(Messages, APostedMessageQueuedBeforeTheWindowEndsIsDropped) {
    auto wnd = std::make_unique<RecordingWnd>();
    ASSERT_TRUE(PostMessage(wnd->GetSafeHwnd(), WM_APP + 1, 0, 0));
    wnd.reset();          // the message is still queued
    uitest::PumpFor(50);  // delivering it must not touch the ended window
    // There is no value to compare: the test passes if the pumping above returns without a crash.
    SUCCEED();
}

TEST(Messages, MessageMapRoutesMessagesAndCommandsByNumber) {
    CWnd wnd;
    CreateParams p;
    p.style = WS_POPUP;
    ASSERT_TRUE(wnd.Create(p, nullptr));
    int mapped = 0;
    std::vector<std::string> commands;
    wnd.OnMessage(WM_APP + 7, [&](WPARAM w, LPARAM) {
        mapped = static_cast<int>(w);
        return LRESULT{9};
    });
    wnd.OnCommandId(1280, CBN_SELCHANGE, [&] { commands.push_back("selchange"); });
    wnd.OnCommandId(32773, [&] { commands.push_back("exit"); });

    EXPECT_EQ(wnd.SendMessage(WM_APP + 7, 5, 0), 9);
    EXPECT_EQ(mapped, 5);
    // MAKEWPARAM puts the command id in the low word and the notification code in the high word,
    // so this has the right id with code 0, not CBN_SELCHANGE.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1280, 0), 0), 0);  // another code: not handled
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1280, CBN_SELCHANGE), 0), 1);
    // This id was registered without a notification code, so a command with code 1 reaches its
    // handler too.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(32773, 1), 0), 1);  // from an accelerator
    EXPECT_EQ(commands, (std::vector<std::string>{"selchange", "exit"}));
}
