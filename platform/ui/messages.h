// Posted and sent messages by number, from any thread to any window (also of another process).
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

// Queues the message for the window's thread (the GUI thread) and returns at once. Messages reach
// the window in the order they were posted. False when `hwnd` names no window. A handle of
// another process's window sends the record over its socket (application messages only).
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs the window's handler and returns its result: directly on the GUI thread, otherwise by
// handing the message to the GUI thread and waiting. 0 when the window does not exist (or is in
// another process).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Window operations by handle, from any thread. On a window of another process they become a
// request to show it and bring it to the front (the one thing a peer may ask for).
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace plat
