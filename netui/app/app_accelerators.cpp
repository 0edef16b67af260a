/*
 * Supplies the main window's Alt shortcuts from code when table 303 cannot be loaded, and leaves a
 * table that is already there untouched.
 */
#include "netui/app/app_accelerators.h"

#include <Qt>

#include "platform/ui/accelerators.h"

namespace netui {

void RegisterMainAccelerators() {
    if (plat::LoadAccelerators(kMainAcceleratorTable))
        return;
    const int alt = static_cast<int>(Qt::AltModifier);
    // Each row holds key, modifier and command number.
    plat::RegisterAcceleratorTable(kMainAcceleratorTable, {
                                                              {Qt::Key_H, alt, 32775},
                                                              {Qt::Key_J, alt, 32776},
                                                              {Qt::Key_O, alt, 32777},
                                                          });
}

}  // namespace netui
