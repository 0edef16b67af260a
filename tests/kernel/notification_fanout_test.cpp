// The fan-out: receivers added and removed during a notification, never-added and null ones, and
// a removal on one thread while another thread is inside the receiver.
#include "notification_fanout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>

#include "recording_receiver.h"

namespace radiocore {
namespace {

using test::RecordingReceiver;

// Runs an action inside its own notification, once.
class ActingReceiver : public RecordingReceiver {
public:
    std::function<void()> onNotify;

protected:
    void Add(Note note, int arg) override {
        RecordingReceiver::Add(note, arg);
        if (auto action = std::exchange(onNotify, nullptr))
            action();
    }
};

void Send(NotificationFanout& f, Note note) {
    f.Deliver([&](INotificationReceiver& r) { Dispatch(r, Notification{note, 0}); });
}

TEST(NotificationFanout, NullAndUnknownReceiversAreHarmless) {
    NotificationFanout f;
    RecordingReceiver stranger;
    EXPECT_FALSE(f.Remove(nullptr));
    EXPECT_FALSE(f.Remove(&stranger));
    EXPECT_FALSE(f.Add(nullptr));
    EXPECT_EQ(f.Count(), 0u);
    Send(f, Note::Associated);  // nobody to tell
    EXPECT_TRUE(stranger.Take().empty());
}

TEST(NotificationFanout, EveryReceiverGetsEveryNotificationOnce) {
    NotificationFanout f;
    RecordingReceiver a, b;
    EXPECT_TRUE(f.Add(&a));
    EXPECT_TRUE(f.Add(&b));
    EXPECT_FALSE(f.Add(&a));  // registering twice does not double the calls
    Send(f, Note::SiteSurveyed);
    EXPECT_EQ(a.Take(), std::vector<std::string>{"OnWKSiteSurveyed"});
    EXPECT_EQ(b.Take(), std::vector<std::string>{"OnWKSiteSurveyed"});
}

TEST(NotificationFanout, ChangesDuringANotificationTakeEffectSafely) {
    NotificationFanout f;
    ActingReceiver first;
    RecordingReceiver second, late;
    f.Add(&first);
    f.Add(&second);
    // The first receiver removes itself and the second, and adds a third, while being notified.
    first.onNotify = [&] {
        EXPECT_TRUE(f.Remove(&first));  // does not wait for itself
        EXPECT_TRUE(f.Remove(&second));
        EXPECT_TRUE(f.Add(&late));
    };
    Send(f, Note::Associated);
    EXPECT_EQ(first.Take().size(), 1u);
    EXPECT_TRUE(second.Take().empty());  // removed before its turn: not called
    EXPECT_TRUE(late.Take().empty());    // added during the delivery: from the next one on
    Send(f, Note::IPChanged);
    EXPECT_TRUE(first.Take().empty());
    EXPECT_EQ(late.Take(), std::vector<std::string>{"OnWKIPChanged"});
}

TEST(NotificationFanout, RemoveWaitsUntilAnotherThreadLeftTheReceiver) {
    NotificationFanout f;
    std::mutex m;
    std::condition_variable cv;
    bool inside = false, release = false;
    std::atomic<bool> removed{false};
    ActingReceiver slow;
    slow.onNotify = [&] {
        std::unique_lock lock(m);
        inside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        EXPECT_FALSE(removed.load());  // still inside: the remover must be waiting
    };
    f.Add(&slow);
    std::thread deliverer([&] { Send(f, Note::Associated); });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return inside; });
    }
    std::thread remover([&] {
        f.Remove(&slow);
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // give a wrong Remove time to return early
    EXPECT_FALSE(removed.load());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    deliverer.join();
    remover.join();
    EXPECT_TRUE(removed.load());
}

TEST(NotificationFanout, ReceiversComeAndGoWhileNotificationsFlow) {
    NotificationFanout f;
    RecordingReceiver steady;
    f.Add(&steady);
    std::atomic<bool> stop{false};
    std::thread deliverer([&] {
        for (int i = 0; i < 2000; ++i) Send(f, Note::RFInfoChanged);
        stop = true;
    });
    std::vector<std::thread> churners;
    for (int t = 0; t < 4; ++t) {
        churners.emplace_back([&] {
            while (!stop) {
                auto r = std::make_unique<RecordingReceiver>();
                f.Add(r.get());
                std::this_thread::yield();
                f.Remove(r.get());  // after this the receiver is destroyed: no call may follow
            }
        });
    }
    deliverer.join();
    for (auto& t : churners) t.join();
    EXPECT_EQ(steady.Take().size(), 2000u);
    EXPECT_EQ(f.Count(), 1u);
}

}  // namespace
}  // namespace radiocore
