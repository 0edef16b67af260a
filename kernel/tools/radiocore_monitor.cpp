// radiocore-monitor: a receiver in a process of its own. Loads the library from the program
// folder the way the program does (bare name, factory export), initialises it, registers one
// receiver and prints each notification as one line on standard output:
//
//   ready
//   OnWKDeviceLoaded
//   OnWKWPSStatus 0x8000 RCL_WPS_SUCCESS
//
// Runs until standard input ends. "--no-initialize" registers without calling Initialize.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "radiocore/wireless_kernel.h"

namespace {

// Held across a line's printf and its flush, so notifications arriving on different threads, and
// main's "ready", cannot mix within one line.
std::mutex g_outputMutex;

// withArg tells an argument of zero from no argument: Line("OnWKRadioChanged", 0, true) prints
// "OnWKRadioChanged 0", while Line("ready") prints the bare word.
void Line(const char* text, int arg = 0, bool withArg = false) {
    std::lock_guard lock(g_outputMutex);
    if (withArg) {
        std::printf("%s %d\n", text, arg);
    } else {
        std::printf("%s\n", text);
    }
    // Standard output is fully buffered when it is a pipe; without the flush a reading process
    // would see nothing until the buffer filled or the monitor ended.
    std::fflush(stdout);
}

class PrintingReceiver final : public INotificationReceiver {
public:
    void OnWKDeviceLoaded() override { Line("OnWKDeviceLoaded"); }
    void OnWKDeviceUnloaded() override { Line("OnWKDeviceUnloaded"); }
    void OnWKConsoleConnect() override { Line("OnWKConsoleConnect"); }
    void OnWKConsoleDisconnect() override { Line("OnWKConsoleDisconnect"); }
    void OnWKEvent4(int v) override { Line("OnWKEvent4", v, true); }
    void OnWKRadioChanged(int v) override { Line("OnWKRadioChanged", v, true); }
    void OnWKSiteSurveying() override { Line("OnWKSiteSurveying"); }
    void OnWKSiteSurveyed() override { Line("OnWKSiteSurveyed"); }
    void OnWKDisconnected() override { Line("OnWKDisconnected"); }
    void OnWKAssociated() override { Line("OnWKAssociated"); }
    void OnWKIPChanged() override { Line("OnWKIPChanged"); }
    void OnWKGatewayReplied(int v) override { Line("OnWKGatewayReplied", v, true); }
    void OnWKInternetReplied(int v) override { Line("OnWKInternetReplied", v, true); }
    void OnWKRFInfoChanged(int v) override { Line("OnWKRFInfoChanged", v, true); }
    void OnWKSiteNotInRange() override { Line("OnWKSiteNotInRange"); }
    void OnWKConnectionFail() override { Line("OnWKConnectionFail"); }
    void OnWKConnectionLost() override { Line("OnWKConnectionLost"); }
    // Needs two extra fields, the code in hex and its name, so it prints for itself under the same
    // mutex instead of calling Line. A code for which WpsStatusName returns null shows "?" as its
    // name.
    void OnWKWPSStatus(int code) override {
        const char* name = WpsStatusName(code);
        std::lock_guard lock(g_outputMutex);
        std::printf("OnWKWPSStatus 0x%X %s\n", static_cast<unsigned>(code), name ? name : "?");
        std::fflush(stdout);
    }
    void OnWKWifiStatus(int v) override { Line("OnWKWifiStatus", v, true); }
};

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink adds no terminating NUL, so the string takes its length from the return value.
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at; "--no-initialize" in a later position has no effect.
    const bool initialize = !(argc > 1 && std::strcmp(argv[1], "--no-initialize") == 0);
    const std::string library = ProgramFolder() + "/libRadioCoreLib.so";
    // RTLD_NOW resolves the library's undefined functions here, so a missing one is reported below
    // as a load failure rather than ending the process at a later call.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "radiocore-monitor: Failed to load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    auto factory = reinterpret_cast<GetRadioCoreLibInstanceFn>(dlsym(handle, RCL_FACTORY_EXPORT));
    // A missing export and a factory that returns null both end up as a null kernel, with the same
    // message and exit code 2.
    IWirelessKernel* kernel = factory ? factory() : nullptr;
    if (kernel == nullptr) {
        std::fprintf(stderr, "radiocore-monitor: Failed to get the kernel: no export %s\n",
                     RCL_FACTORY_EXPORT);
        return 2;
    }
    PrintingReceiver receiver;
    // Registered before Initialize so that a notification raised during initialisation already has
    // a receiver. Such lines can therefore come out ahead of "ready".
    kernel->AddReceiver(&receiver);
    if (initialize)
        kernel->Initialize();
    Line("ready");
    char buffer[256];
    // Input bytes are thrown away; the loop only blocks the main thread until read returns 0 at
    // end of input or -1 on an error.
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    // The receiver lives on this stack frame and the kernel's code in the loaded library, so it is
    // unregistered first and the library closed after.
    kernel->RemoveReceiver(&receiver);
    dlclose(handle);
    return 0;
}
