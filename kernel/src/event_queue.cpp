/*
 * Runs posted tasks in order of due time on one thread. Post stamps a task with its due time and a
 * sequence number and wakes Run, which executes due tasks one by one and otherwise sleeps until
 * the earliest due time or the next post. One mutex guards the queue, the flags and the counters,
 * but it is released while a task runs, so tasks may post more work or stop the queue.
 */
#include "event_queue.h"

#include "platform/sys/clock.h"

namespace radiocore {

EventQueue::EventQueue() {
    m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_mutex);
    // IsQueueThread reads m_threadId without the lock, so the constructor waits until Run has set
    // it; after that the value no longer changes.
    m_idleCv.wait(lock, [this] { return m_threadId != std::thread::id(); });
}

EventQueue::~EventQueue() {
    Stop();
    if (m_thread.joinable())
        m_thread.detach();  // only when destroyed from one of its own tasks
}

void EventQueue::Post(std::uint64_t delayMs, Task task) {
    const std::uint64_t due = plat::CurrentClock().NowMs() + delayMs;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_items.push(Item{due, m_nextSeq++, std::move(task)});
        ++m_changes;
    }
    m_cv.notify_all();
}

void EventQueue::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_idleCv.notify_all();
    // The join happens after the lock is released, because Run needs the mutex to see m_stop. A
    // task that calls Stop must skip it, since a thread cannot join itself.
    if (!IsQueueThread() && m_thread.joinable())
        m_thread.join();
}

std::uint64_t EventQueue::WakeUps() const {
    std::lock_guard lock(m_mutex);
    return m_wakeUps;
}

bool EventQueue::HasDueTask(std::uint64_t now) const {
    return !m_items.empty() && m_items.top().due <= now;
}

void EventQueue::Drain() {
    if (IsQueueThread())
        return;  // a task cannot wait for itself
    std::unique_lock lock(m_mutex);
    // Tasks due later do not hold this up, but a zero-delay task posted by a running task does,
    // since it is already due when that one finishes.
    m_idleCv.wait(lock,
                  [this] { return m_stop || (!m_running && !HasDueTask(plat::CurrentClock().NowMs())); });
}

void EventQueue::Run() {
    std::unique_lock lock(m_mutex);
    m_threadId = std::this_thread::get_id();
    m_idleCv.notify_all();
    while (!m_stop) {
        const std::uint64_t now = plat::CurrentClock().NowMs();
        if (HasDueTask(now)) {
            // top() gives only a const reference, so the item is copied, and it is popped before
            // it runs because the task may itself post and reorder the queue.
            Item item = m_items.top();
            m_items.pop();
            m_running = true;
            lock.unlock();
            item.task();
            item.task = nullptr;  // release captured state outside the lock
            lock.lock();
            m_running = false;
            m_idleCv.notify_all();
            continue;
        }
        m_idleCv.notify_all();
        // The counter shows any post, not just the first one: with a task due at 500 in front, a
        // new one due at 200 must end the wait so that the sleep is planned again.
        const std::uint64_t seen = m_changes;
        if (m_items.empty()) {
            // Nothing planned: sleep until a post or a stop, with no deadline at all.
            m_cv.wait(lock, [&] { return m_stop || m_changes != seen; });
        } else {
            const std::uint64_t due = m_items.top().due;
            // due - now cannot wrap below zero: HasDueTask(now) was just false for this same front
            // item, so due is greater than now.
            plat::CurrentClock().WaitFor(lock, m_cv, due - now, [&] {
                return m_stop || m_changes != seen || plat::CurrentClock().NowMs() >= due;
            });
        }
        ++m_wakeUps;
    }
}

}  // namespace radiocore
