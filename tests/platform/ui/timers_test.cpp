// Timers by id on the layer's clock: a manual clock fires a 90-second timer at once.
#include <gtest/gtest.h>

#include "gui_test_env.h"
#include "platform/sys/clock.h"
#include "test_windows.h"

using namespace plat;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

class TimerWnd : public uitest::RecordingWnd {
public:
    // Ids in the order they fired; a timer that fires again is listed again.
    std::vector<UINT_PTR> fired;
    std::function<void(UINT_PTR)> onFire;

protected:
    // Records the id before calling onFire, so the firing is already counted if that handler ends
    // the window.
    void OnTimer(UINT_PTR id) override {
        fired.push_back(id);
        if (onFire)
            onFire(id);
    }
};

// Puts the layer on a manual clock for each test. TearDown takes it away again before the clock
// member is destroyed, so the layer is not left pointing at it.
class Timers : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock); }
    void TearDown() override { SetClock(nullptr); }
    ManualClock clock{1000};
};

}  // namespace

TEST_F(Timers, ANinetySecondTimerFiresWhenTheClockPassesItsDeadline) {
    TimerWnd wnd;
    ASSERT_EQ(wnd.SetTimer(9, 90000), 9u);
    clock.Advance(89999);
    // The manual clock stands still here; the real 60 ms give a timer that is wrongly due the
    // chance to fire.
    PumpFor(60);
    EXPECT_TRUE(wnd.fired.empty());
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return !wnd.fired.empty(); }));
    EXPECT_EQ(wnd.fired, std::vector<UINT_PTR>{9});
}

TEST_F(Timers, TimersFireByIdAndStopWhenKilled) {
    TimerWnd wnd;
    wnd.SetTimer(1, 1000);
    wnd.SetTimer(2, 3000);
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return wnd.fired.size() == 1; }));
    // The clock is now 3000 ms past the start: timer 1 is due again and timer 2 for the first
    // time, which makes three firings. Their order is left open, hence the sort.
    clock.Advance(2000);
    ASSERT_TRUE(PumpUntil([&] { return wnd.fired.size() == 3; }));
    std::vector<UINT_PTR> sorted(wnd.fired.begin() + 1, wnd.fired.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(wnd.fired[0], 1u);
    EXPECT_EQ(sorted, (std::vector<UINT_PTR>{1, 2}));

    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.HasTimer(1));
    // Timer 2 is due a second time, at 6000 ms; a timer 1 still running would push the count past
    // 4.
    clock.Advance(3000);
    ASSERT_TRUE(PumpUntil([&] { return wnd.fired.size() == 4; }));
    PumpFor(30);
    EXPECT_EQ(wnd.fired.back(), 2u);
    EXPECT_EQ(wnd.fired.size(), 4u);
}

TEST_F(Timers, SettingAnIdAgainRestartsItAndALongJumpFiresOnce) {
    TimerWnd wnd;
    wnd.SetTimer(4, 200);
    clock.Advance(150);
    wnd.SetTimer(4, 200);  // restarts: due 200 ms from now
    // 250 ms after the start: the first setting would have fired at 200, the restarted one is due
    // at 350.
    clock.Advance(100);
    PumpFor(40);
    EXPECT_TRUE(wnd.fired.empty());
    clock.Advance(10000);  // fifty periods at once: WM_TIMER does not pile up
    ASSERT_TRUE(PumpUntil([&] { return !wnd.fired.empty(); }));
    PumpFor(40);
    EXPECT_EQ(wnd.fired.size(), 1u);
}

TEST_F(Timers, AHandlerMayEndItsWindow) {
    auto wnd = std::make_unique<TimerWnd>();
    bool ended = false;
    wnd->onFire = [&](UINT_PTR) {
        // Ends the window while its own OnTimer is still on the stack. The object itself lives on
        // in `wnd`, and the last pump shows whether anything of the ended timer is still
        // delivered.
        wnd->DestroyWindow();
        ended = true;
    };
    wnd->SetTimer(7, 100);
    clock.Advance(100);
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_EQ(wnd->GetSafeHwnd(), nullptr);
    PumpFor(20);
}
