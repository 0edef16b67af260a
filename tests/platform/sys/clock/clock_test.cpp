/*
 * Tests the manual, scaled and system clocks and the global choice among them. The manual clock
 * tests share one pattern: a thread starts to wait, AwaitWaiters spins until it is counted, and
 * only then does the test advance time. That order matters because a wait's deadline is taken from
 * the clock's current time, so advancing first would push it out of reach and leave the join
 * hanging. Tests that install a clock undo it with SetClock(nullptr) before that clock leaves
 * scope.
 */
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <thread>

namespace plat {
namespace {

// Waits (in real time) until `n` threads block on the manual clock.
void AwaitWaiters(ManualClock& clock, std::size_t n) {
    while (clock.Waiters() < n) std::this_thread::yield();
}

TEST(ManualClockTest, SleepEndsOnlyWhenAdvancedPastItsDeadline) {
    ManualClock clock(1000);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.SleepMs(100);
        woke = true;
    });
    AwaitWaiters(clock, 1);
    // The deadline is 1000 + 100 = 1100, so this leaves the clock at 1099, one short, and the
    // later step of 1 reaches it exactly.
    clock.Advance(99);
    // Still short of the deadline: the sleeper is still counted as waiting after the wake-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    EXPECT_EQ(clock.Waiters(), 1u);
    clock.Advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.NowMs(), 1100u);
}

TEST(ManualClockTest, WaitForEndsOnReadyOrOnAdvancedTimeout) {
    ManualClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    bool flag = false;

    // Ready before the deadline: the caller's notify ends the wait with true.
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(clock.WaitFor(lock, cv, 90000, [&] { return flag; }));
    });
    AwaitWaiters(clock, 1);
    {
        // This lock can be taken only because WaitFor releases the caller's mutex while it blocks;
        // otherwise both threads would be stuck.
        std::lock_guard guard(mutex);
        flag = true;
    }
    cv.notify_all();
    waiter.join();

    // Never ready: only advancing the clock to the deadline ends it, with false.
    flag = false;
    std::thread timeout([&] {
        std::unique_lock lock(mutex);
        EXPECT_FALSE(clock.WaitFor(lock, cv, 90000, [&] { return flag; }));
    });
    AwaitWaiters(clock, 1);
    clock.Advance(89999);
    EXPECT_EQ(clock.Waiters(), 1u);
    clock.Advance(1);
    timeout.join();
    EXPECT_EQ(clock.Waiters(), 0u);

    // A zero wait only looks.
    std::unique_lock lock(mutex);
    EXPECT_FALSE(clock.WaitFor(lock, cv, 0, [] { return false; }));
    EXPECT_TRUE(clock.WaitFor(lock, cv, 0, [] { return true; }));
}

TEST(ManualClockTest, AdvanceWakesEveryWaiter) {
    ManualClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            std::unique_lock lock(mutex);
            clock.WaitFor(lock, cv, 500, [] { return false; });
        });
        threads.emplace_back([&] { clock.SleepMs(500); });
    }
    // Each of the three rounds starts one WaitFor and one SleepMs, which makes 6 waiters; a single
    // Advance has to release both kinds, or a join never returns.
    AwaitWaiters(clock, 6);
    clock.Advance(500);
    for (auto& t : threads) t.join();
    EXPECT_EQ(clock.Waiters(), 0u);
}

TEST(ManualClockTest, HugeWaitsSaturateInsteadOfWrapping) {
    ManualClock clock(10);
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    std::thread advancer([&] {
        AwaitWaiters(clock, 1);
        // The time itself saturates too: 10 + ~0ull would wrap to 9, but the clock is expected to
        // stop at the largest value.
        clock.Advance(~0ull);
    });
    // A wrapped deadline would lie in the past and end the wait at once, before the advance.
    EXPECT_FALSE(clock.WaitFor(lock, cv, ~0ull, [] { return false; }));
    advancer.join();
    EXPECT_EQ(clock.NowMs(), ~0ull);
}

TEST(CurrentClockTest, TickCountWrapsAt32BitsAndSetClockRestores) {
    ManualClock clock(0xFFFFFFF0ull);
    SetClock(&clock);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // The sum is 0x100000010: the 64-bit count keeps the carry, the 32-bit count just the low
    // half, 0x10.
    clock.Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);

    // The free Sleep has to use the installed clock: a sleep in real time would leave the waiter
    // count at 0 and AwaitWaiters spinning.
    std::thread sleeper([] { Sleep(1000); });
    AwaitWaiters(clock, 1);
    clock.Advance(1000);
    sleeper.join();

    SetClock(nullptr);
    EXPECT_NE(&CurrentClock(), &clock);
}

TEST(CurrentClockTest, SwitchingClocksWhileOthersReadIsSafe) {
    ManualClock a(1);
    ManualClock b(2);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            const std::uint64_t now = GetTickCount64();
            (void)now;
        }
    });
    for (int i = 0; i < 1000; ++i) SetClock(i % 2 ? &a : &b);
    // The last round (i = 999) leaves `a` installed, so the reader is stopped and joined while
    // both clocks are still alive.
    stop = true;
    reader.join();
    SetClock(nullptr);
}

TEST(ScaledClockTest, RunsTimeFasterByItsScale) {
    ScaledClock clock(1000);
    EXPECT_EQ(clock.ToRealTime(90000), std::chrono::milliseconds(90));
    const std::uint64_t start = clock.NowMs();
    clock.SleepMs(2000);
    EXPECT_GE(clock.NowMs() - start, 2000u);

    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    const std::uint64_t before = clock.NowMs();
    EXPECT_FALSE(clock.WaitFor(lock, cv, 1000, [] { return false; }));
    EXPECT_GE(clock.NowMs() - before, 1000u);
}

TEST(ScaledClockTest, ScaleThatIsNotPositiveMeansRealTime) {
    for (double bad :
         {0.0, -5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        // NaN fails every ordered comparison, so a guard written as scale <= 0 would let it
        // through; infinity is positive and still has to fall back to 1.
        EXPECT_EQ(ScaledClock(bad).Scale(), 1.0) << bad;
    }
}

TEST(SystemClockTest, WaitForEndsOnReadyAndOnTimeout) {
    SystemClock clock;
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    EXPECT_TRUE(clock.WaitFor(lock, cv, ~0ull, [] { return true; }));  // INFINITE-sized waits are fine
    const std::uint64_t start = clock.NowMs();
    EXPECT_FALSE(clock.WaitFor(lock, cv, 5, [] { return false; }));
    EXPECT_GE(clock.NowMs() - start, 5u);
}

// The environment picks the clock at first use, so each case runs in a fresh child process.
class EnvironmentClockTest : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary afresh for each child instead of only forking, so
    // a clock already picked in the parent is not carried over.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EnvironmentClockTest, TimeScaleSelectsScaledClock) {
    EXPECT_EXIT(
        {
            setenv("NETUI_TIME_SCALE", "100", 1);
            auto* scaled = dynamic_cast<ScaledClock*>(&CurrentClock());
            std::exit(scaled != nullptr && scaled->Scale() == 100.0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EnvironmentClockTest, BadTimeScaleFallsBackToRealTimeAndSaysSo) {
    // The last argument is matched against the child's stderr, so both the fallback to SystemClock
    // and the warning are required.
    EXPECT_EXIT(
        {
            setenv("NETUI_TIME_SCALE", "fast", 1);
            std::exit(dynamic_cast<SystemClock*>(&CurrentClock()) != nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "NETUI_TIME_SCALE is not a positive number");
}

}  // namespace
}  // namespace plat
