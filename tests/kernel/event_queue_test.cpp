// The task queue runs tasks in time order on its own thread and sleeps when nothing is due.
#include "event_queue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/sys/clock.h"

namespace radiocore {
namespace {

class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClock(&clock); }
    void TearDown() override { plat::SetClock(nullptr); }
    plat::ManualClock clock{1000};
};

TEST_F(EventQueueTest, RunsTasksInClockOrderOnlyWhenDue) {
    std::mutex m;
    std::vector<int> ran;
    auto note = [&](int i) {
        return [&, i] {
            std::lock_guard lock(m);
            ran.push_back(i);
        };
    };
    {
        EventQueue q;
        q.Post(300, note(3));
        q.Post(100, note(1));
        q.Post(100, note(2));  // same time: in posting order
        q.Post(0, note(0));
        q.Drain();
        EXPECT_EQ(ran, std::vector<int>{0});
        clock.Advance(100);
        q.Drain();
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
        clock.Advance(199);
        q.Drain();
        EXPECT_EQ(ran.size(), 3u);
        clock.Advance(1);
        q.Drain();
        EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(EventQueueTest, AnEmptyQueueDoesNotWakeUp) {
    EventQueue q;
    q.Post(0, [] {});
    q.Drain();
    const std::uint64_t before = q.WakeUps();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    clock.Advance(60000);  // time passing wakes nobody either
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(q.WakeUps(), before);
}

}  // namespace
}  // namespace radiocore
