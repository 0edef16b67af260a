// The GUI thread and the one queue that carries work to it from every other thread.
//
// All widgets live on the thread that runs Qt's event loop. Other threads hand work over through a
// queue guarded by a standard mutex (so the thread sanitizer sees every hand-over); Qt only gets a
// wake-up through an eventfd. The queue keeps order: jobs and posted messages run in the order
// they were queued, also while a modal loop runs on the GUI thread.
#pragma once

#include <functional>

namespace plat {

// True on the thread that owns the QApplication object.
bool IsGuiThread();

// Sets the queue up on the GUI thread. Runs by itself when the application object is built;
// calling it again does nothing.
void EnsureGuiThreadQueue();

// Queues `job` for the GUI thread and returns at once. From the GUI thread too (it then runs later,
// after what was queued before). Dropped when the application object is gone.
void PostToGuiThread(std::function<void()> job);

// Runs `job` on the GUI thread and waits for it (directly when already there). Returns false when
// the job could not run because the application object is gone.
bool RunOnGuiThread(const std::function<void()>& job);

// Runs the GUI thread's events until `done()` holds or `timeoutMs` of real time have passed;
// returns done(). For tests and for start-up code that has no event loop yet. GUI thread only.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace plat
