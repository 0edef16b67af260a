/*
 * Carries requests from named events to the main window on background threads. A watcher blocks on
 * its event, then reaches the window through the slot, whose mutex stays held while the callback
 * runs, so the pointer cannot be cleared in mid-use. A watcher can be blocked on its event, in the
 * slot or in a pause, so the destructor sets the stop flag and wakes all three before it joins.
 */
#include "netui/app/wait_threads.h"

#include "netui/app/app_state.h"
#include "netui/support/log.h"
#include "platform/sys/clock.h"
#include "platform/ui/messages.h"

namespace netui {

void CMainWindowSlot::Set(IAppMainWindow* window) {
    {
        std::lock_guard lock(m_mutex);
        m_window = window;
    }
    m_changed.notify_all();
}

void CMainWindowSlot::Clear() {
    Set(nullptr);
}

// The mutex is not recursive, so a callback that calls back into the same slot would deadlock.
bool CMainWindowSlot::With(const std::function<void(IAppMainWindow&)>& fn, const std::atomic<bool>& stop) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_window != nullptr || stop.load(); });
    // Stop wins even when a window is set, so no callback starts once it has been seen here.
    if (stop.load())
        return false;
    fn(*m_window);
    return true;
}

// The stop flag changes outside this mutex. Passing through the mutex first means a waiter that
// has just read the old flag is asleep before the notify, so the wake-up is not lost.
void CMainWindowSlot::WakeAll() {
    { std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
}

bool WatchContext::Pause(std::uint64_t ms) {
    std::unique_lock lock(mutex);
    plat::CurrentClock().WaitFor(lock, wake, ms, [this] { return stop.load(); });
    return !stop.load();
}

void ThreadFunc_WaitToShowThread(WatchContext& context) {
    CLogScope scope(u"ThreadFunc_WaitToShowThread");
    while (!context.stop.load()) {
        if (context.event.Wait(plat::INFINITE) != plat::WAIT_OBJECT_0)
            return;
        const bool served = context.slot.With(
            [](IAppMainWindow& window) {
                // A request met by a running wizard or an unloaded device is only logged and then
                // used up; it is not kept for later.
                if (window.IsWizardRunning()) {
                    LogText(u"Show Main Window - 2 - already shown");
                } else if (g_bDeviceLoaded.load() == 1) {
                    LogText(u"Show Main Window - 1 - another instance called");
                    plat::PostMessage(window.Handle(), WM_APP_SHOW_FROM_INSTANCE);
                } else {
                    LogText(u"Show Main Window - 1-0 - another instance called - But no Card Connect");
                }
            },
            context.stop);
        // The event stays set for the pause, so one request is served once.
        if (!served || !context.Pause(1000))
            return;
        context.event.Reset();
        if (!context.Pause(1))
            return;
    }
}

void ThreadFunc_WaitToCloseThread(WatchContext& context) {
    CLogScope scope(u"ThreadFunc_WaitToCloseThread");
    while (!context.stop.load()) {
        if (context.event.Wait(plat::INFINITE) != plat::WAIT_OBJECT_0)
            return;
        const bool served = context.slot.With(
            [&](IAppMainWindow& window) {
                plat::PostMessage(window.Handle(), WM_APP_EXIT);
                context.event.Reset();
            },
            context.stop);
        if (!served || !context.Pause(1))
            return;
    }
}

// m_context is declared before m_thread, so it is complete when the thread starts to use it.
CWatcherThread::CWatcherThread(Body body, plat::NamedEvent event, CMainWindowSlot& slot)
    : m_context(std::move(event), slot), m_thread([this, body] { body(m_context); }) {}

CWatcherThread::~CWatcherThread() {
    m_context.stop.store(true);
    { std::lock_guard lock(m_context.mutex); }
    m_context.wake.notify_all();
    m_context.slot.WakeAll();
    m_context.event.Close();  // a waiting thread answers WAIT_FAILED
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace netui
