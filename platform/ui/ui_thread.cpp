/*
 * Carries jobs from any thread to the GUI thread through one mutex-guarded queue. A poster that
 * finds the queue empty writes to an eventfd; the Pump on the GUI thread notices this through a
 * socket notifier and works the queue off through Qt events. The queue opens when the application
 * object is built and closes in a Qt post routine, which drops leftover jobs and releases waiting
 * threads. Jobs posted before it opens are kept until then.
 */
#include "platform/ui/ui_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {
namespace {

// The mutex guards everything here except wakeFd, which is set once before the queue is handed
// out. Both open and closed are false before the application exists: posting is accepted then, but
// no thread counts as the GUI thread.
struct Queue {
    std::mutex mutex;
    std::condition_variable done;  // signalled when a waited-for job ends or the queue closes
    std::deque<std::function<void()>> jobs;
    bool open = false;
    bool closed = false;
    std::thread::id guiThread;
    int wakeFd = -1;
};

Queue& TheQueue() {
    static Queue* q = [] {
        auto* created = new Queue;  // lives for the whole process: workers may post during exit
        created->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return created;
    }();
    return *q;
}

void Wake(Queue& q) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(q.wakeFd, &one, sizeof one);
}

// Lives on the GUI thread. Runs one job per Qt event, so that a modal loop started by a job
// still sees the jobs queued after it.
class Pump : public QObject {
public:
    Pump() : m_notifier(TheQueue().wakeFd, QSocketNotifier::Read, this) {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Pump::OnWake);
    }

    void OnWake() {
        std::uint64_t count = 0;
        // Reading resets the eventfd counter to zero; otherwise the notifier would keep firing.
        // Several writes before one read merge into one wake-up.
        [[maybe_unused]] ssize_t n = ::read(TheQueue().wakeFd, &count, sizeof count);
        Schedule();
    }

    void Schedule() {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(this, &Pump::RunOne, Qt::QueuedConnection);
    }

    void RunOne() {
        // Cleared before the job runs, so that Schedule can queue the next event, also from a loop
        // inside the job.
        m_scheduled = false;
        std::function<void()> job;
        bool more = false;
        {
            Queue& q = TheQueue();
            std::lock_guard lock(q.mutex);
            if (q.jobs.empty())
                return;
            job = std::move(q.jobs.front());
            q.jobs.pop_front();
            more = !q.jobs.empty();
        }
        // This must come before job(): if the job opens a modal loop, the loop picks up the next
        // event.
        if (more)
            Schedule();
        // Run outside the lock, because the job may itself post and the mutex is not recursive.
        job();
    }

private:
    QSocketNotifier m_notifier;
    bool m_scheduled = false;
};

Pump* g_pump = nullptr;  // GUI thread only

void CloseQueue() {
    Queue& q = TheQueue();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(q.mutex);
        q.closed = true;
        q.open = false;
        // Swap under the lock but destroy after it, since destroying a job can run code that posts
        // again.
        dropped.swap(q.jobs);
    }
    q.done.notify_all();
    dropped.clear();
    delete g_pump;
    g_pump = nullptr;
}

void StartQueueWithApplication() {
    EnsureGuiThreadQueue();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartQueueWithApplication)

bool IsGuiThread() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // False on every thread before the queue opens and after it closes.
    return q.open && q.guiThread == std::this_thread::get_id();
}

void EnsureGuiThreadQueue() {
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (g_pump)
        return;
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        q.guiThread = std::this_thread::get_id();
        q.open = true;
        q.closed = false;
    }
    g_pump = new Pump;
    // Qt runs this while the application object is being destroyed. CloseQueue clears g_pump, so a
    // later application object can open the queue again.
    qAddPostRoutine(CloseQueue);
    Wake(q);  // jobs queued before the application existed
}

void PostToGuiThread(std::function<void()> job) {
    Queue& q = TheQueue();
    bool wake = false;
    {
        std::lock_guard lock(q.mutex);
        if (q.closed)
            return;
        // Only the first job needs a wake-up; RunOne reschedules itself while more are waiting.
        wake = q.jobs.empty();
        q.jobs.push_back(std::move(job));
    }
    if (wake)
        Wake(q);
}

bool RunOnGuiThread(const std::function<void()>& job) {
    if (IsGuiThread()) {
        job();
        return true;
    }
    Queue& q = TheQueue();
    auto finished = std::make_shared<bool>(false);
    bool wake = false;
    {
        std::lock_guard lock(q.mutex);
        if (q.closed)
            return false;
        wake = q.jobs.empty();
        // The job is held by reference because the caller waits below. The flag is shared, so it
        // outlives whichever side finishes first.
        q.jobs.push_back([&job, finished, &q] {
            job();
            {
                std::lock_guard inner(q.mutex);
                *finished = true;
            }
            q.done.notify_all();
        });
    }
    if (wake)
        Wake(q);
    std::unique_lock lock(q.mutex);
    // All waiting callers share one condition variable, so each wake-up has to be checked against
    // the caller's own flag.
    q.done.wait(lock, [&] { return *finished || q.closed; });
    return *finished;
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // With a timeout of 0, done() is asked twice and no events are processed.
        if (timer.elapsed() >= timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deleteLater() objects alone when no event loop runs, so they are
        // deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!done())
            QThread::usleep(200);
    }
    return true;
}

}  // namespace plat
