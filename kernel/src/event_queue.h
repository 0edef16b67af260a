// The simulator's clock-driven task queue and the one thread that runs its tasks. The thread
// sleeps until the next task is due (Clock::WaitFor) or until a task is added; with nothing
// queued it sleeps without a deadline, so a quiet world costs no wake-ups.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace radiocore {

class EventQueue {
public:
    using Task = std::function<void()>;

    EventQueue();
    ~EventQueue();  // Stop(); queued tasks are dropped
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Runs `task` on the queue's thread `delayMs` of clock time from now. Tasks due at the same
    // time run in the order they were posted.
    void Post(std::uint64_t delayMs, Task task);

    // Blocks until every task due now has run (for tests and orderly shutdown paths).
    void Drain();

    // Stops the thread after the running task and waits for it (unless called from a task);
    // later posts are dropped. Idempotent.
    void Stop();

    bool IsQueueThread() const { return std::this_thread::get_id() == m_threadId; }

    // Times the thread woke up (for tests of the no-polling rule).
    std::uint64_t WakeUps() const;

private:
    struct Item {
        std::uint64_t due;
        std::uint64_t seq;
        Task task;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    void Run();
    bool HasDueTask(std::uint64_t now) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;      // new task or stop
    std::condition_variable m_idleCv;  // a task finished
    std::priority_queue<Item, std::vector<Item>, Later> m_items;
    std::uint64_t m_nextSeq = 0;
    std::uint64_t m_changes = 0;  // bumped on every post, so a waiting thread re-plans
    std::uint64_t m_wakeUps = 0;
    bool m_running = false;  // a task is executing
    bool m_stop = false;
    std::thread::id m_threadId;
    std::thread m_thread;
};

}  // namespace radiocore
