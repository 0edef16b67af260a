// The running instance's two request watchers: ThreadFunc_WaitToShowThread waits for the show
// request event and asks the main window to show itself (WM_APP+308), ThreadFunc_WaitToCloseThread
// waits for the close request event and asks it to exit (WM_APP+105).
//
// A request that comes before the main window exists stays pending until the window is ready.
// Each watcher is owned by a CWatcherThread, whose destructor ends the thread and waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "netui/app/main_window_host.h"
#include "platform/sys/named_event.h"

namespace netui {

inline constexpr plat::UINT WM_APP_EXIT = plat::WM_APP + 105;
inline constexpr plat::UINT WM_APP_SET_CLOSE_EVENT = plat::WM_APP + 116;
inline constexpr plat::UINT WM_APP_SHOW_FROM_INSTANCE = plat::WM_APP + 308;

// The application's main-window pointer as the watchers see it.
class CMainWindowSlot {
public:
    void Set(IAppMainWindow* window);
    // Clears the pointer; returns once no watcher uses the window any more.
    void Clear();
    // Waits until a main window is set (or `stop` holds) and runs `fn` with it while it cannot go
    // away. False when stopped first.
    bool With(const std::function<void(IAppMainWindow&)>& fn, const std::atomic<bool>& stop);
    void WakeAll();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    IAppMainWindow* m_window = nullptr;
};

// What one watcher thread works with.
struct WatchContext {
    WatchContext(plat::NamedEvent ev, CMainWindowSlot& s) : event(std::move(ev)), slot(s) {}
    // Pauses `ms` on the program's clock; false when the watcher is asked to end meanwhile.
    bool Pause(std::uint64_t ms);

    plat::NamedEvent event;
    CMainWindowSlot& slot;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable wake;
};

void ThreadFunc_WaitToShowThread(WatchContext& context);
void ThreadFunc_WaitToCloseThread(WatchContext& context);

class CWatcherThread {
public:
    using Body = void (*)(WatchContext&);
    CWatcherThread(Body body, plat::NamedEvent event, CMainWindowSlot& slot);
    ~CWatcherThread();  // asks the thread to end (closing its event ends the wait) and joins it
    CWatcherThread(const CWatcherThread&) = delete;
    CWatcherThread& operator=(const CWatcherThread&) = delete;

private:
    WatchContext m_context;
    std::thread m_thread;
};

}  // namespace netui
