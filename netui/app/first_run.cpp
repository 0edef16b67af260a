/*
 * Runs the one-time adapter check of a new installation. Two stored values steer it: "FirstRun" at
 * "255" ends it at once, and "Dongle" at "1" skips the dialog.
 */
#include "netui/app/first_run.h"

#include <mutex>
#include <string>

#include "netui/app/app_state.h"
#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/driver_data.h"
#include "netui/support/log.h"
#include "platform/ui/ui_types.h"

namespace netui {
namespace {

std::mutex g_runnerMutex;
InsertAdapterDialogRunner g_runner;

void AdapterSeen() {
    WriteAppValue(u"Dongle", u"1");
    RunDriverDataPreparation(kDriverDataNormal);
}

void AdapterInsertionCheck() {
    std::u16string dongle;
    if (ReadAppValue(u"Dongle", dongle) == 0 && dongle == u"1")
        return;
    InsertAdapterDialogRunner runner;
    {
        // Copied under the lock and run outside it, so an open dialog does not block
        // SetInsertAdapterDialogRunner.
        std::lock_guard lock(g_runnerMutex);
        runner = g_runner;
    }
    if (!runner) {
        LogText(u"First run: no insert-adapter dialog to show");
        return;
    }
    if (runner() == plat::IDOK)
        AdapterSeen();
}

}  // namespace

// Kind 7 and everything below 4 are refused, as is 0xFFFF, which the range from 8 up would
// otherwise let in.
bool IsSupportedSystemKind(int systemKind) {
    return systemKind == 4 || systemKind == 5 || systemKind == 6 || (systemKind >= 8 && systemKind != 0xFFFF);
}

void SetInsertAdapterDialogRunner(InsertAdapterDialogRunner runner) {
    std::lock_guard lock(g_runnerMutex);
    g_runner = std::move(runner);
}

void RunFirstRunHandling(bool furtherInstance) {
    std::u16string firstRun;
    if (ReadAppValue(u"FirstRun", firstRun) == 0 && firstRun == u"255")
        return;
    if (IsSupportedSystemKind(SystemKind())) {
        if (g_bDeviceLoaded.load() == 1)
            AdapterSeen();
        else if (!furtherInstance)
            AdapterInsertionCheck();
    }
    // Written even when the dialog was cancelled or the system kind refused, so the check is not
    // repeated.
    WriteAppValue(u"FirstRun", u"255");
}

}  // namespace netui
