/*
 * Runs the whole life of the process from InitInstance: command line, instance check, service
 * wait, kernel start, main window and shutdown, strictly in that order. A further instance either
 * passes its request to the running one, by a stored value, a posted message or a named event, and
 * ends, or goes on through start-up itself. The two watcher threads start before any window exists
 * and reach it through the shared slot m_mainWindow, which RunMainWindow fills and clears. Every
 * early end records its exit code through End.
 */
#include "netui/app/netui_app.h"

#include "netui/app/app_accelerators.h"
#include "netui/app/app_state.h"
#include "netui/app/first_run.h"
#include "netui/app/instance_guard.h"
#include "netui/app/kernel_binding.h"
#include "netui/app/kernel_check.h"
#include "netui/app/main_window_host.h"
#include "netui/app/service_check.h"
#include "netui/app/simulated_service_client.h"
#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/language.h"
#include "netui/support/log.h"
#include "netui/support/product_settings.h"
#include "netui/support/profile_store.h"
#include "netui/support/system_kind.h"
#include "platform/sys/clock.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/module_path.h"
#include "platform/sys/user_account.h"
#include "platform/sys/utf16.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_registry.h"

namespace netui {
namespace {

// These messages cross process boundaries: a further instance posts them to the running one's main
// window, so both must agree on the numbers.
constexpr plat::UINT WM_APP_SET_PROFILE = plat::WM_APP + 302;
constexpr plat::UINT WM_APP_DUMP_SS_LOG = plat::WM_APP + 304;
constexpr plat::UINT WM_APP_SET_SW_WPS = plat::WM_APP + 305;
constexpr plat::UINT WM_APP_LOG_ON = plat::WM_APP + 306;
constexpr plat::UINT WM_APP_LOG_OFF = plat::WM_APP + 307;

std::u16string MainTitle() {
    return GetLangText(u"MAIN", u"MainTitle", kMainTitleDefault);
}

// Matches by title in the current language, so LoadLanguageSetting has to run first; otherwise the
// search may use a different text from the one the running window shows.
plat::HWND FindMainWindow() {
    return plat::FindWindow(nullptr, MainTitle());
}

// The registry value and message of the hand-over actions 1 to 3.
struct HandOver {
    const char16_t* valueName;
    plat::UINT message;
};
HandOver HandOverFor(int action) {
    switch (action) {
        case kCmdSetProfile:
            return {u"ChangeProfile", WM_APP_SET_PROFILE};
        case kCmdDumpSSLog:
            return {u"DumpSSLogFile", WM_APP_DUMP_SS_LOG};
        default:
            // Stands for kCmdSetSWWPS: the caller lets only the range kCmdSetProfile to
            // kCmdSetSWWPS through.
            return {u"DumpSWWPSLogFile", WM_APP_SET_SW_WPS};
    }
}

// The window keeps its size and place and is shown, as the three moves to the front do.
void BringToFront(plat::HWND window) {
    constexpr plat::UINT flags = plat::SWP_NOSIZE | plat::SWP_NOMOVE | plat::SWP_SHOWWINDOW;
    // Going topmost lifts the window above the others, and leaving topmost at once keeps it from
    // staying there for good.
    plat::SetWindowPos(window, plat::HWND_TOPMOST, 0, 0, 0, 0, flags);
    plat::SetWindowPos(window, plat::HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    plat::SetWindowPos(window, plat::HWND_TOP, 0, 0, 0, 0, flags);
}

// Where the wireless service lives when systemd does not know it: the adapter simulator.
void RegisterSimulatedService() {
    // The lambda looks up the socket path each time a manager is made, not when it is registered.
    plat::SetFallbackServiceManager(
        [] { return std::make_unique<CSimulatedServiceManager>(SimulatorControlSocketPath()); });
}

}  // namespace

CNetUIApp::CNetUIApp(MainWindowFactory createMainWindow) : m_createMainWindow(std::move(createMainWindow)) {}

CNetUIApp::~CNetUIApp() {
    // Whatever way start-up ended, no watcher outlives the application and the kernel forgets us.
    m_pWaitToCloseThread.reset();
    // After a normal Shutdown both pointers are already empty and m_bReceiverAdded is false, so
    // this destructor then does nothing twice.
    m_pWaitToShowThread.reset();
    if (m_bReceiverAdded && g_pnKernel != nullptr)
        g_pnKernel->RemoveReceiver(this);
}

int CNetUIApp::End(int exitCode) {
    m_nExitCode = exitCode;
    return 0;  // FALSE: the framework ends the process
}

int CNetUIApp::InitInstance(std::u16string_view commandLine) {
    // 1-2: the command line.
    CLogScope scope(u"CNetUIApp::InitInstance(): Cmd Line: [%s]", std::u16string(commandLine));
    // An empty command line leaves the defaults: no action and no change to logging.
    if (!commandLine.empty()) {
        m_command = ParseCommandLine(commandLine);
        if (m_command.logSwitch == LogSwitch::On)
            LogInit(1, u"");
        if (m_command.logSwitch == LogSwitch::Off)
            LogInit(0, u"");
        m_csCmdLine = m_command.csCmdLine;
        m_nCmdAction = m_command.nCmdAction;
    }

    // 3-5: the kernel, the program folder and the product.
    g_pnKernel = GetBoundKernel();
    const std::u16string moduleFolder = plat::GetModuleFolder();
    const std::u16string programFile = plat::ToLower(plat::GetModuleBaseName());
    SetModuleFolder(moduleFolder);
    // Language settings are read through this function, so it is installed before the first
    // LoadLanguageSetting.
    SetLanguageValueReader(&ReadAppValue);
    LoadProductSettings(moduleFolder);
    const InstanceNames names = MakeInstanceNames(ProductName(), programFile);

    // 6: the show request event and the product mutex.
    auto showEvent = plat::NamedEvent::Create(names.waitToShowEvent, true, false);
    // A failure to create a named object is reported, but start-up goes on without it.
    if (showEvent.code != plat::ERROR_SUCCESS)
        plat::ReportProblem(showEvent.error);
    m_waitToShowEvent = std::move(showEvent.event);
    auto productMutex = plat::NamedMutex::Create(names.productMutex, true);
    if (productMutex.code != plat::ERROR_SUCCESS)
        plat::ReportProblem(productMutex.error);
    // Held until Shutdown, so that a later start finds the name taken. Only the mutex is moved
    // out; alreadyExisted is still valid below.
    m_hInstanceMutex = std::move(productMutex.mutex);

    // 7-9: a further instance hands its request over; "-c" ends here in any case.
    if (HandOverToRunningInstance(productMutex.alreadyExisted))
        return 0;
    if (!KernelAvailable())
        return End(kExitKernelMissing);

    // 10-12: system kind, the close request event and the two watchers.
    SetSystemKind(GetSystemKind());
    auto closeEvent = plat::NamedEvent::Create(names.waitToCloseEvent, true, false);
    if (closeEvent.code != plat::ERROR_SUCCESS)
        plat::ReportProblem(closeEvent.error);
    // The watchers start before the service wait, which can last many minutes, and long before the
    // window is there; until then the slot they share is empty.
    m_pWaitToCloseThread = std::make_unique<CWatcherThread>(&ThreadFunc_WaitToCloseThread,
                                                            std::move(closeEvent.event), m_mainWindow);
    // The event moves into the watcher, so m_waitToShowEvent cannot be used from here on.
    // HandOverToRunningInstance, which sets it, has to run earlier.
    m_pWaitToShowThread = std::make_unique<CWatcherThread>(&ThreadFunc_WaitToShowThread,
                                                           std::move(m_waitToShowEvent), m_mainWindow);

    // 13: the wireless service.
    if (!WaitForWirelessService())
        return End(kExitServiceFailed);

    // 14-16: a further instance of the same program file brings the running window forward.
    LoadLanguageSetting();
    // An instance that found the product mutex taken still gets here when its action was not
    // handed over, for example pin mode, or a hand-over action with no argument. This second
    // mutex, named after the program file, decides how such an instance continues.
    auto programMutex = plat::NamedMutex::Create(names.programFileMutex, false);
    if (programMutex.code != plat::ERROR_SUCCESS)
        plat::ReportProblem(programMutex.error);
    m_hProgramFileMutex = std::move(programMutex.mutex);
    const bool furtherInstance = programMutex.alreadyExisted;
    // The search is skipped for a first instance, which therefore always opens its own window.
    const bool runningWindowFound = furtherInstance && FindRunningWindowAsFurtherInstance();

    // 17-19: the kernel, the default profile and the stale default profiles.
    g_pnKernel->Initialize();
    plat::Sleep(100);
    g_pnKernel->AddReceiver(this);
    // Tells the destructor to unregister this object if start-up ends without reaching Shutdown.
    m_bReceiverAdded = true;
    CollectDefaultProfileNames();
    AdapterInfo adapter{};
    g_pnKernel->GetAdapterInfo(&adapter);
    g_ProfileDefault.Update(
        [](ProfileNote& profile) { return g_pnKernel->GetDefaultProfile(&profile.sConnectPar); });
    // The store is chosen before the default profiles are removed from it below. Only an instance
    // that was first to take the program-file mutex removes them, so a further one leaves the
    // entries of the running instance alone.
    SetCustomProfileStore(kCustomStoreLocalMachine, kCustomProfileStorePath);
    if (!furtherInstance)
        for (const std::u16string& name : DefaultProfileNames()) RemoveCustomProfile(name);

    // 20-21: first run and the upgrade message.
    RunFirstRunHandling(furtherInstance);
    plat::Sleep(1000);
    std::u16string upgrade;
    // A result of 0 means the value was read; a missing value counts as no upgrade.
    if (ReadAppValue(u"Upgread", upgrade) == 0 && upgrade == u"1") {
        LoadLanguageSetting();
        SetMessageBoxCaption(GetLangText(u"MAIN", u"MessageBoxTitle", u"VELMORA orrin"));
        // Cleared before the modal box opens, so the message does not return at the next start
        // even if the process ends while the box is showing.
        WriteAppValue(u"Upgread", u"0");
        plat::MessageBox(nullptr, GetLangText(u"MAIN", u"Msg_0206", u"Reinstall/Upgrade complete.", 512),
                         MessageBoxCaption(), plat::MB_OK);
    }

    // 22: the main window.
    if (!runningWindowFound)
        RunMainWindow();

    // 23-25: shutdown.
    Shutdown();
    return End(kExitOk);
}

// Sets the exit code through End and drops its result, because InitInstance itself returns 0 on
// true. False means that this process carries on with start-up, whether it is the first instance
// or not.
bool CNetUIApp::HandOverToRunningInstance(bool furtherInstance) {
    if (furtherInstance) {
        LoadLanguageSetting();
        const plat::HWND running = FindMainWindow();
        // The log switch is passed on whatever the action is. A further start with logging
        // switched on and no action thus posts WM_APP_LOG_ON first and then also asks the window
        // to show itself.
        if (running != nullptr && m_command.logSwitch != LogSwitch::None)
            plat::PostMessage(running, m_command.logSwitch == LogSwitch::On ? WM_APP_LOG_ON : WM_APP_LOG_OFF);

        if (m_nCmdAction == kCmdNone) {
            if (FindMainWindow() != nullptr) {
                // This is the instance's own handle to the named event that the running instance
                // watches. It is set only when a main window was found; without one the request is
                // dropped and the process still ends with kExitOk.
                m_waitToShowEvent.Set();
                LogText(u"Show Main Window - 12 - another instance to show");
            }
            End(kExitOk);
            return true;
        }
        // Relies on the three hand-over actions having consecutive numbers. Without an argument
        // there is no value to store, so the action is not handed over and start-up continues.
        const bool handOver = m_nCmdAction >= kCmdSetProfile && m_nCmdAction <= kCmdSetSWWPS;
        if (handOver && !m_command.argument.empty()) {
            const plat::HWND window = FindMainWindow();
            if (window == nullptr) {
                End(kExitOk);
                return true;
            }
            // The value must be stored before the message, or the running window would act on an
            // old one; without a kernel nothing can be stored.
            if (!KernelAvailable()) {
                End(kExitKernelMissing);
                return true;
            }
            const HandOver target = HandOverFor(m_nCmdAction);
            WriteAppValue(target.valueName, m_command.argument);
            plat::PostMessage(window, target.message);
            // This process has nothing more to do once the running instance has the request.
            End(kExitOk);
            return true;
        }
    }
    // Pin mode is not passed to the running instance: the flag is set in this process and start-up
    // goes on.
    if (m_nCmdAction == kCmdPinMode)
        g_bWpsOfferPin.store(1);
    // Applies to a first instance too: with no window to close, nothing is posted and the process
    // ends with kExitOk.
    if (m_nCmdAction == kCmdCloseRunning) {
        // The branch above loads the language only for a further instance, and the title search
        // needs it here as well.
        LoadLanguageSetting();
        if (const plat::HWND window = FindMainWindow())
            plat::PostMessage(window, WM_APP_SET_CLOSE_EVENT);
        End(kExitOk);
        return true;
    }
    return false;
}

// Each failed call shows the message box again, so callers must end the process on false rather
// than ask twice.
bool CNetUIApp::KernelAvailable() {
    if (g_pnKernel != nullptr)
        return true;
    const std::u16string text = DescribeMissingKernel(plat::GetModuleFolder());
    plat::ReportProblem(plat::Utf16ToUtf8(text));
    plat::MessageBox(nullptr, text, MessageBoxCaption(), plat::MB_OK | plat::MB_ICONERROR);
    return false;
}

bool CNetUIApp::WaitForWirelessService() {
    const std::u16string serviceName = ServiceNameFor(ProductName());
    const ServiceCheckMode mode =
        ChooseServiceCheckMode(SystemKind(), plat::IsUserAdministrator(plat::GetUserNameW()));
    // Registered before the manager is opened, because OpenServiceManagerFor can only fall back to
    // what is already set.
    RegisterSimulatedService();
    std::unique_ptr<plat::IServiceManager> manager = plat::OpenServiceManagerFor(serviceName);
    return RunStartupServiceCheck(*manager, serviceName, mode);
}

bool CNetUIApp::FindRunningWindowAsFurtherInstance() {
    const std::u16string mainTitle = MainTitle();
    const std::u16string boxTitle = GetLangText(u"MAIN", u"MessageBoxTitle", kMessageBoxTitleDefault);
    // An open message box is preferred to the main window, so the main title is tried only when no
    // box is found.
    plat::HWND window = plat::FindWindow(nullptr, boxTitle);
    if (window == nullptr)
        window = plat::FindWindow(nullptr, mainTitle);
    if (window == nullptr)
        return false;
    if (g_bDeviceLoaded.load() == 1)
        BringToFront(window);
    return true;
}

void CNetUIApp::RunMainWindow() {
    // The table must be registered before LoadAccelerators can find it by name.
    RegisterMainAccelerators();
    m_hAccel = plat::LoadAccelerators(kMainAcceleratorTable);
    // The callback runs once the window can handle messages. Accelerators are attached first, then
    // the slot is filled, and from that moment the watchers can reach the window.
    auto window = m_createMainWindow([this](IAppMainWindow& ready) {
        if (m_hAccel)
            plat::SetWindowAccelerators(ready.Handle(), *m_hAccel);
        m_mainWindow.Set(&ready);
    });
    window->RunModal();
    // Cleared while the window object still exists; it is destroyed when this function returns,
    // and the slot must not point to it then.
    m_mainWindow.Clear();
}

void CNetUIApp::Shutdown() {
    // Unregistering comes first, so this object is off the receiver list while the rest is taken
    // down; clearing the flag keeps the destructor from removing it a second time.
    g_pnKernel->RemoveReceiver(this);
    m_bReceiverAdded = false;
    plat::Sleep(1000);
    // The watchers end with their events closed; none outlives start-up.
    m_pWaitToCloseThread.reset();
    m_pWaitToShowThread.reset();
    // Released after the watchers have gone, so a new start counts as a further instance until
    // then. The program-file mutex stays open longer.
    m_hInstanceMutex.Close();
}

void CNetUIApp::OnWKDeviceLoaded() {
    CLogScope scope(u"CNetUIApp::OnWKDeviceLoaded()");
    // The device details are stored before the flag is set, so code that sees g_bDeviceLoaded at 1
    // finds them already updated.
    if (g_pnKernel != nullptr)
        g_DeviceInfo.Update([](DeviceInfo& info) { return g_pnKernel->GetDeviceInfo(&info); });
    g_bDeviceLoaded.store(1);
}

void CNetUIApp::OnWKDeviceUnloaded() {
    // Only the flag changes; g_DeviceInfo keeps the details of the last device.
    g_bDeviceLoaded.store(0);
}

}  // namespace netui
