// The accelerator table of the main window (resource 303): Alt+H, Alt+J and Alt+O select the tab
// pages through the commands 32775, 32776 and 32777.
#pragma once

namespace netui {

inline constexpr int kMainAcceleratorTable = 303;

// Registers table 303 unless the program's resources already did.
void RegisterMainAccelerators();

}  // namespace netui
