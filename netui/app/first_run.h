// First-run handling of start-up: remembering that the adapter was seen ("Dongle"), preparing the
// driver data, and the insert-adapter dialog when the adapter has never been plugged in.
#pragma once

#include <functional>

namespace netui {

// True for the system kinds the program supports: 4, 5, 6, and 8 and above except 0xFFFF.
bool IsSupportedSystemKind(int systemKind);

// Shows the insert-adapter dialog modally and returns its result (IDOK when the adapter came).
// The adapter subsystem installs it; without one the check logs that it cannot ask and goes on.
using InsertAdapterDialogRunner = std::function<int()>;
void SetInsertAdapterDialogRunner(InsertAdapterDialogRunner runner);

// Runs when "FirstRun" is not "255"; marks the first run done.
void RunFirstRunHandling(bool furtherInstance);

}  // namespace netui
