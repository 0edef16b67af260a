// CNetUIApp: the application object. InitInstance does all of the process's work: it reads the
// command line, decides whether this is the first or a further instance (a further one hands its
// request to the running one and ends), waits for the wireless service, starts the kernel, handles
// the first run and an upgrade, runs the main window modally and shuts down in order.
//
// As a kernel receiver it keeps g_bDeviceLoaded (device loaded and unloaded); every other
// notification is ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "netui/app/command_line.h"
#include "netui/app/main_window_host.h"
#include "netui/app/wait_threads.h"
#include "platform/sys/named_event.h"
#include "platform/sys/named_mutex.h"
#include "platform/ui/accelerators.h"
#include "radiocore/notification_receiver.h"

namespace netui {

// Exit codes of the process.
inline constexpr int kExitOk = 0;
inline constexpr int kExitServiceFailed = 1;
inline constexpr int kExitKernelMissing = 2;

// Language texts start-up reads (section MAIN).
inline constexpr char16_t kMainTitleDefault[] = u"VELMORA KG505v2 Airway Guide";
inline constexpr char16_t kMessageBoxTitleDefault[] = u"VELMORA Wireless Adapter";

class CNetUIApp final : public INotificationReceiver {
public:
    explicit CNetUIApp(MainWindowFactory createMainWindow);
    ~CNetUIApp();
    CNetUIApp(const CNetUIApp&) = delete;
    CNetUIApp& operator=(const CNetUIApp&) = delete;

    // Runs start-up with the command line after the program name. Returns FALSE as the framework
    // expects (no message loop of its own); the process's exit code is ExitCode() afterwards.
    int InitInstance(std::u16string_view commandLine);
    int ExitCode() const { return m_nExitCode; }

    // INotificationReceiver: only the first two act.
    void OnWKDeviceLoaded() override;
    void OnWKDeviceUnloaded() override;
    void OnWKConsoleConnect() override {}
    void OnWKConsoleDisconnect() override {}
    void OnWKEvent4(int) override {}
    void OnWKRadioChanged(int) override {}
    void OnWKSiteSurveying() override {}
    void OnWKSiteSurveyed() override {}
    void OnWKDisconnected() override {}
    void OnWKAssociated() override {}
    void OnWKIPChanged() override {}
    void OnWKGatewayReplied(int) override {}
    void OnWKInternetReplied(int) override {}
    void OnWKRFInfoChanged(int) override {}
    void OnWKSiteNotInRange() override {}
    void OnWKConnectionFail() override {}
    void OnWKConnectionLost() override {}
    void OnWKWPSStatus(int) override {}
    void OnWKWifiStatus(int) override {}

private:
    // Steps 7 and 9: the hand-over of a further instance. True when the process ends here.
    bool HandOverToRunningInstance(bool furtherInstance);
    bool KernelAvailable();
    bool WaitForWirelessService();
    // Step 16: true when the running window was found (no window of our own then).
    bool FindRunningWindowAsFurtherInstance();
    void RunMainWindow();
    void Shutdown();
    int End(int exitCode);

    MainWindowFactory m_createMainWindow;
    std::u16string m_csCmdLine;
    int m_nCmdAction = kCmdNone;
    CommandLine m_command;

    plat::NamedMutex m_hInstanceMutex;
    plat::NamedMutex m_hProgramFileMutex;  // open until the process ends
    plat::NamedEvent m_waitToShowEvent;    // handed to its watcher once that starts
    std::optional<plat::AcceleratorTable> m_hAccel;
    CMainWindowSlot m_mainWindow;
    std::unique_ptr<CWatcherThread> m_pWaitToCloseThread;
    std::unique_ptr<CWatcherThread> m_pWaitToShowThread;
    bool m_bReceiverAdded = false;
    int m_nExitCode = kExitOk;
};

}  // namespace netui
