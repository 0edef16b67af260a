// The two request watchers: what a show request logs in each state of the main window, a request
// that comes before the window waits for it, and both threads end when their owner goes.
#include "netui/app/wait_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "netui/app/app_state.h"
#include "netui/support/log.h"
#include "platform/sys/clock.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/runtime_folder.h"
#include "platform/sys/utf16.h"

namespace {

// Runs the watcher threads on named events and judges them by the lines they log, because the fake
// window has no handle that a post could reach. The debug sink collects the lines in m_lines while
// the test thread counts them, so both sides take m_mutex. A test hands the window over through
// m_slot, raises the event through a second handle and then polls for the line. The watchers are
// locals of the tests, so they are gone before TearDown takes away the sink and the clock.
class FakeMainWindow final : public netui::IAppMainWindow {
public:
    plat::HWND Handle() const override { return nullptr; }  // posts go nowhere; the log tells
    bool IsWizardRunning() const override { return wizardRunning.load(); }
    std::intptr_t RunModal() override { return 0; }
    std::atomic<bool> wizardRunning{false};
};

class WaitThreads : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("netui-watch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can come out the same in a later run, so anything left there is removed
        // before the events are created.
        std::filesystem::remove_all(m_root);
        plat::SetRuntimeRoot(m_root.string());
        // The sink is installed before the log is set up, so that lines written from then on are
        // collected.
        plat::SetDebugSink([this](const std::u16string& line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(plat::Utf16ToUtf8(line));
        });
        netui::LogInit(1, u"");
        g_bDeviceLoaded.store(0);
        plat::SetClock(&m_clock);  // the watcher's one-second pause takes 10 ms
    }
    void TearDown() override {
        // The log is reset before the sink goes, and the sink must go because its lambda holds a
        // pointer to this fixture.
        netui::LogInit(0, u"");
        plat::SetClock(nullptr);
        plat::SetDebugSink({});
        plat::SetRuntimeRoot("");
        std::filesystem::remove_all(m_root);
    }

    plat::NamedEvent MakeEvent(const char16_t* name) {
        auto made = plat::NamedEvent::Create(name, true, false);
        EXPECT_EQ(made.code, plat::ERROR_SUCCESS) << made.error;
        // The event is a member of a local object and would not be moved implicitly on return,
        // hence the explicit move.
        return std::move(made.event);
    }
    int Count(const std::string& text) {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    // Polls up to 500 times with 10 ms between, about 5 seconds of real time. These sleeps do not
    // use the scaled clock, so a slow machine keeps the full limit.
    bool WaitForLine(const std::string& text, int count = 1) {
        for (int i = 0; i < 500; ++i) {
            if (Count(text) >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // A second handle on the event, as a further instance opens it.
    static void SetFromOutside(const char16_t* name) {
        // Failing here leaves only this helper, not the calling test, which then fails on the line
        // that never appears.
        auto opened = plat::NamedEvent::Open(name);
        ASSERT_EQ(opened.code, plat::ERROR_SUCCESS);
        opened.event.Set();
    }

    std::filesystem::path m_root;
    plat::ScaledClock m_clock{100};
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    netui::CMainWindowSlot m_slot;
    FakeMainWindow m_window;
};

TEST_F(WaitThreads, ShowRequestIsLoggedByTheWindowsState) {
    struct Case {
        bool wizard;
        int deviceLoaded;
        const char* line;
    };
    // A running wizard is the first thing that decides; without it the adapter flag picks the
    // line. The last text is not contained in the second, since "1-0 -" differs from "1 -", so the
    // count at the end of the test sees only the third case.
    const Case cases[] = {
        {true, 1, "Show Main Window - 2 - already shown"},
        {false, 0, "Show Main Window - 1-0 - another instance called - But no Card Connect"},
        {false, 1, "Show Main Window - 1 - another instance called"},
    };
    m_slot.Set(&m_window);
    netui::CWatcherThread watcher(&netui::ThreadFunc_WaitToShowThread, MakeEvent(u"Global\\show"), m_slot);
    for (const Case& c : cases) {
        // The window state and the adapter flag must be in place before the event is set, because
        // the watcher may read them as soon as it wakes.
        m_window.wizardRunning = c.wizard;
        g_bDeviceLoaded.store(c.deviceLoaded);
        SetFromOutside(u"Global\\show");
        ASSERT_TRUE(WaitForLine(c.line)) << c.line;
        // The request is served once: the watcher resets the event after its pause.
        auto opened = plat::NamedEvent::Open(u"Global\\show");
        // Wait(0) only looks at the event without blocking. The next case must not raise it before
        // this reset, or the late reset could wipe out the new request.
        for (int i = 0; i < 500 && opened.event.Wait(0) == plat::WAIT_OBJECT_0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(opened.event.Wait(0), plat::WAIT_TIMEOUT);
    }
    EXPECT_EQ(Count("Show Main Window - 1 - another instance called"), 1);
}

TEST_F(WaitThreads, RequestBeforeTheWindowExistsIsServedOnceItDoes) {
    netui::CWatcherThread watcher(&netui::ThreadFunc_WaitToShowThread, MakeEvent(u"Global\\early"), m_slot);
    SetFromOutside(u"Global\\early");
    // These are 100 ms of real time, about 10 seconds on the watcher's clock, so it has ample time
    // to log something if it did not wait for the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Count("Show Main Window"), 0);
    m_slot.Set(&m_window);
    EXPECT_TRUE(WaitForLine("Show Main Window - 1-0"));
    m_slot.Clear();
}

TEST_F(WaitThreads, WatchersEndWhenTheirOwnerGoesWhateverTheyWaitFor) {
    {
        // One waits on its event, one waits for a window that never comes.
        netui::CWatcherThread idle(&netui::ThreadFunc_WaitToCloseThread, MakeEvent(u"Global\\close"), m_slot);
        netui::CWatcherThread pending(&netui::ThreadFunc_WaitToShowThread, MakeEvent(u"Global\\pending"),
                                      m_slot);
        SetFromOutside(u"Global\\pending");
        // Both threads must have logged their entry first; otherwise the test could end a thread
        // that has not begun to wait.
        ASSERT_TRUE(WaitForLine("F[", 2));
    }
    // The lines are counted at once, without polling, so leaving the block must already have
    // waited for both threads to finish.
    EXPECT_EQ(Count("}// F["), 2);  // both scopes closed: the threads returned
}

}  // namespace
