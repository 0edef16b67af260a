/*
 * Exercises named events between threads and processes: which waiters a set releases, when a timed
 * wait ends, what closing a handle does, and which names can be opened. Other processes are
 * HelperChild programs that print one line per step, and reading "ready N" before acting keeps the
 * two sides in order. That line is printed just before the child waits, so it does not prove that
 * the child is blocked. Where that matters, the tests poll /proc until the task sleeps; for waits
 * inside this process, BlockedWaiter runs the call on its own thread and does the polling.
 */
#include "platform/sys/named_event.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "helper_child.h"
#include "platform/sys/clock.h"

namespace plat::test {
namespace {

using NamedEventTest = RuntimeRootTest;

// Both spellings must name the same event: the UTF-16 one goes to direct calls, the UTF-8 one to
// the helper's command line. If they differed, the children would wait on an event that nobody
// here sets.
constexpr char16_t kShow[] = u"Global\\KRA4X00_WaitToShow_KRA4400";
constexpr char kShowUtf8[] = "Global\\KRA4X00_WaitToShow_KRA4400";

// True once the task whose /proc stat file is `stat` sleeps (state 'S'); false after ~2 s.
bool WaitUntilSleeping(const std::string& stat, const std::function<bool()>& done = {}) {
    for (int i = 0; i < 2000; ++i) {
        // Checked before the file is read, because a thread that has ended has no stat file left
        // and would never show state 'S'. An empty `done` tests false and is skipped.
        if (done && done())
            return true;
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The program name stands in parentheses and may itself contain ")" or spaces, so the
        // search runs from the end. In "12 (a) b) S 1" it finds the second ")", and the state
        // letter is two characters further. A file that cannot be read gives an empty line, and
        // the loop tries again.
        const std::size_t paren = line.rfind(')');
        if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Runs `wait` on a thread and reports once that thread sleeps in the kernel (so a test can act
// while it is really blocked, not before it got there).
class BlockedWaiter {
public:
    // Returns only after the new thread has published its id, so m_tid is set before any other
    // method can use it. Whatever `wait` refers to must outlive this object.
    explicit BlockedWaiter(std::function<DWORD()> wait) {
        // Shared, so that the promise stays alive while the thread is still inside set_value, even
        // if the constructor has already returned.
        auto tid = std::make_shared<std::promise<pid_t>>();
        auto tidReady = tid->get_future();
        m_result = std::async(std::launch::async, [wait, tid] {
            // /proc/self/task is indexed by the kernel's thread id, which std::thread::id does not
            // portably give.
            tid->set_value(static_cast<pid_t>(syscall(SYS_gettid)));
            return wait();
        });
        m_tid = tidReady.get();
    }
    // True once the thread sleeps (state 'S') or has finished.
    bool WaitUntilBlocked() {
        return WaitUntilSleeping("/proc/self/task/" + std::to_string(m_tid) + "/stat",
                                 [this] { return Finished(); });
    }
    // A zero timeout only polls. Call it before Result(), since get() leaves the future without a
    // state to ask.
    bool Finished() { return m_result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }
    // Blocks until the thread returns, and works once because get() uses up the stored value.
    DWORD Result() { return m_result.get(); }

private:
    // Destroying a future from std::async waits for its thread. An infinite wait must therefore be
    // released before its BlockedWaiter goes out of scope.
    std::future<DWORD> m_result;
    pid_t m_tid = 0;
};

TEST_F(NamedEventTest, ASetInOneProcessWakesWaitersInOthers) {
    // The flags are manual reset and initial state: this event stays set until Reset() and starts
    // unset.
    auto show = NamedEvent::Create(kShow, true, false);
    ASSERT_TRUE(show.error.empty()) << show.error;
    ASSERT_FALSE(show.alreadyExisted);

    HelperChild first({"wait", kShowUtf8, "4294967295"});  // INFINITE
    HelperChild second({"wait", kShowUtf8, "4294967295"});
    // The 1 is the child's alreadyExisted, so it joined this event instead of creating one of its
    // own.
    ASSERT_EQ(first.ReadLine(), "ready 1");
    ASSERT_EQ(second.ReadLine(), "ready 1");
    EXPECT_FALSE(first.ReadLine(200).has_value());  // nothing is set yet: both keep waiting

    ASSERT_TRUE(show.event.Set());
    // Manual reset: every waiter is released and the event stays set.
    EXPECT_EQ(first.ReadLine(), "result 0");
    EXPECT_EQ(second.ReadLine(), "result 0");
    EXPECT_EQ(show.event.Wait(0), WAIT_OBJECT_0);
    // This child arrives after the set and may not wait at all, so it succeeds only if the event
    // is still set.
    HelperChild late({"wait", kShowUtf8, "0"});
    EXPECT_EQ(late.ReadLine(), "ready 1");
    EXPECT_EQ(late.ReadLine(), "result 0");

    ASSERT_TRUE(show.event.Reset());
    EXPECT_EQ(show.event.Wait(0), WAIT_TIMEOUT);
    HelperChild afterReset({"wait", kShowUtf8, "100"});
    EXPECT_EQ(afterReset.ReadLine(), "ready 1");
    EXPECT_EQ(afterReset.ReadLine(), "result 258");  // WAIT_TIMEOUT

    // The other direction: a second instance opens the event and sets it.
    BlockedWaiter watcher([&] { return show.event.Wait(INFINITE); });
    ASSERT_TRUE(watcher.WaitUntilBlocked());
    HelperChild setter({"set", kShowUtf8});
    EXPECT_EQ(setter.ReadLine(), "set 1");
    EXPECT_EQ(watcher.Result(), WAIT_OBJECT_0);
}

TEST_F(NamedEventTest, OtherUsersCanOpenWaitAndSetGlobalEvents) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    auto show = NamedEvent::Create(kShow, true, false);
    ASSERT_TRUE(show.error.empty()) << show.error;
    // The helper switches to uid 65534 before it touches the event, so opening, waiting and
    // setting all happen with that user's rights.
    HelperChild waiter({"--uid", "65534", "wait", kShowUtf8, "4294967295"});
    ASSERT_EQ(waiter.ReadLine(), "ready 1");
    HelperChild setter({"--uid", "65534", "set", kShowUtf8});
    EXPECT_EQ(setter.ReadLine(), "set 1");
    EXPECT_EQ(waiter.ReadLine(), "result 0");
    EXPECT_EQ(show.event.Wait(0), WAIT_OBJECT_0);

    // Per-user names stay private to their user.
    auto mine = NamedEvent::Create(u"private", true, false);
    HelperChild stranger({"--uid", "65534", "set", "private"});
    const auto answer = stranger.ReadLine();
    ASSERT_TRUE(answer.has_value());
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(answer->rfind("error", 0), 0u) << *answer;
}

TEST_F(NamedEventTest, WaitsWithALimitFollowTheClock) {
    auto event = NamedEvent::Create(u"limited", true, false);
    EXPECT_EQ(event.event.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(event.event.Wait(30), WAIT_TIMEOUT);  // the system clock

    ManualClock clock;
    SetClock(&clock);
    // Declared after `clock` and before the waiters. Destruction runs in reverse, so the waiters
    // end first, then the clock is uninstalled, and only then is it destroyed, even when an ASSERT
    // leaves early.
    struct Restore {
        ~Restore() { SetClock(nullptr); }
    } restore;
    BlockedWaiter waiter([&] { return event.event.Wait(90000); });
    ASSERT_TRUE(waiter.WaitUntilBlocked());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waiter.Finished());  // no time has passed on this clock
    // One millisecond short of the limit: 90000 - 89999 = 1. The real sleep that follows gives a
    // wait that ends too early time to show itself.
    clock.Advance(89999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(waiter.Finished());
    clock.Advance(1);
    EXPECT_EQ(waiter.Result(), WAIT_TIMEOUT);

    // The manual clock stands still from here on, so only the Set below can end this second wait.
    BlockedWaiter released([&] { return event.event.Wait(90000); });
    ASSERT_TRUE(released.WaitUntilBlocked());
    event.event.Set();
    EXPECT_EQ(released.Result(), WAIT_OBJECT_0);
}

TEST_F(NamedEventTest, ASetReleasesThePresentWaitersEvenWhenResetAtOnce) {
    auto event = NamedEvent::Create(u"pulse", true, false);
    // The 5000 ms limit ends the child if its release were lost; it would then print "result 258"
    // instead of hanging the test.
    HelperChild waiter({"wait", "pulse", "5000"});
    ASSERT_EQ(waiter.ReadLine(), "ready 1");
    ASSERT_TRUE(WaitUntilSleeping("/proc/" + std::to_string(waiter.Proc().Id()) + "/stat"));
    // Stopped, the waiter cannot look before the reset: it must still count as released.
    ASSERT_EQ(kill(waiter.Proc().Id(), SIGSTOP), 0);
    // Both calls happen while the waiter is stopped. A waiter that judged only by the event's
    // present state would find it reset after SIGCONT and go on waiting, so the set has to leave a
    // trace that outlasts the reset.
    event.event.Set();
    event.event.Reset();
    ASSERT_EQ(kill(waiter.Proc().Id(), SIGCONT), 0);
    EXPECT_EQ(waiter.ReadLine(), "result 0");
    EXPECT_EQ(event.event.Wait(0), WAIT_TIMEOUT);
}

TEST_F(NamedEventTest, AnAutoResetEventReleasesOneWaiterPerSet) {
    auto event = NamedEvent::Create(u"auto", false, true);
    EXPECT_EQ(event.event.Wait(0), WAIT_OBJECT_0);  // initially set, and taken
    EXPECT_EQ(event.event.Wait(0), WAIT_TIMEOUT);

    // Asks for manual reset, but the name already belongs to an auto-reset event. The single
    // release checked below shows that this argument had no effect.
    auto other = NamedEvent::Create(u"auto", true, false);  // an existing event keeps its kind
    ASSERT_TRUE(other.alreadyExisted);
    std::atomic<int> released{0};
    auto wait = [&released](NamedEvent& handle) {
        // Captures the handle's address, so each waiter blocks on its own handle. Both handles
        // must outlive the waiters.
        return [&released, h = &handle] {
            const DWORD result = h->Wait(INFINITE);
            if (result == WAIT_OBJECT_0)
                released.fetch_add(1);
            return result;
        };
    };
    BlockedWaiter a(wait(event.event));
    BlockedWaiter b(wait(other.event));
    ASSERT_TRUE(a.WaitUntilBlocked());
    ASSERT_TRUE(b.WaitUntilBlocked());
    event.event.Set();
    while (released.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves time for a second, wrong release to be counted. Which of the two waiters wakes first
    // is not fixed, so only the total is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released.load(), 1);
    EXPECT_EQ(event.event.Wait(0), WAIT_TIMEOUT);  // the signal was taken
    other.event.Set();
    EXPECT_EQ(a.Result(), WAIT_OBJECT_0);
    EXPECT_EQ(b.Result(), WAIT_OBJECT_0);
}

TEST_F(NamedEventTest, ClosingAHandleEndsOnlyItsOwnWaiters) {
    auto watched = NamedEvent::Create(u"close", true, false);
    auto other = NamedEvent::Create(u"close", true, false);
    BlockedWaiter watcher([&] { return watched.event.Wait(INFINITE); });
    BlockedWaiter bystander([&] { return other.event.Wait(INFINITE); });
    ASSERT_TRUE(watcher.WaitUntilBlocked());
    ASSERT_TRUE(bystander.WaitUntilBlocked());

    // Closed from this thread while the watcher is blocked in it: the wait must return
    // WAIT_FAILED, not sleep on. The bystander uses another handle to the same event and must not
    // notice.
    watched.event.Close();
    EXPECT_EQ(watcher.Result(), WAIT_FAILED);
    EXPECT_FALSE(watched.event.IsOpen());
    EXPECT_EQ(watched.event.Wait(0), WAIT_FAILED);
    EXPECT_FALSE(watched.event.Set());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bystander.Finished());

    other.event.Set();
    EXPECT_EQ(bystander.Result(), WAIT_OBJECT_0);
}

TEST_F(NamedEventTest, OpenFindsOnlyEventsThatLive) {
    EXPECT_EQ(NamedEvent::Open(u"Global\\KRA4400").code, ERROR_FILE_NOT_FOUND);

    // A waiter killed in its wait leaves a file behind, but no event.
    HelperChild killed({"wait", "Global\\KRA4400", "4294967295"});
    ASSERT_EQ(killed.ReadLine(), "ready 0");
    ASSERT_TRUE(killed.Proc().Kill());
    // The lookup has to come after the process is really gone; until then its event still counts
    // as living.
    ASSERT_EQ(killed.Proc().Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(NamedEvent::Open(u"Global\\KRA4400").code, ERROR_FILE_NOT_FOUND);

    // A new event in a stale file starts from its own arguments.
    HelperChild again({"wait", "Global\\KRA4400", "4294967295"});
    // "ready 0" although the name was used before: the leftover file does not count as an existing
    // event.
    ASSERT_EQ(again.ReadLine(), "ready 0");
    auto close = NamedEvent::Open(u"Global\\KRA4400");
    ASSERT_TRUE(close.error.empty()) << close.error;
    EXPECT_TRUE(close.alreadyExisted);
    EXPECT_EQ(close.event.Wait(0), WAIT_TIMEOUT);
    close.event.Set();
    EXPECT_EQ(again.ReadLine(), "result 0");
}

}  // namespace
}  // namespace plat::test
