// What start-up needs of the program's main window: a modal run, its handle for posted
// messages, and whether the connect wizard runs. The program's main window is made in one place,
// CreateMainWindow, which main() hands to the application.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/ui_types.h"

namespace netui {

class IAppMainWindow {
public:
    virtual ~IAppMainWindow() = default;
    // Valid from the ready call until the modal run returns; any thread may post to it.
    virtual plat::HWND Handle() const = 0;
    // m_bWizardRunning; safe from any thread.
    virtual bool IsWizardRunning() const = 0;
    // Runs the window modally (GUI thread) and returns its result when it has ended.
    virtual std::intptr_t RunModal() = 0;
};

// Called on the GUI thread once the window exists and handles messages.
using MainWindowReady = std::function<void(IAppMainWindow&)>;

using MainWindowFactory = std::function<std::unique_ptr<IAppMainWindow>(MainWindowReady onReady)>;

// The program's main window; defined by the main window the program is linked with, and handed to
// CNetUIApp by main().
std::unique_ptr<IAppMainWindow> CreateMainWindow(MainWindowReady onReady);

}  // namespace netui
