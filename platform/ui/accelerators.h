// Accelerator tables: key combinations that become WM_COMMAND messages for a window
// (TranslateAccelerator's job). A table is registered once under its resource id and installed
// against a window; a key press anywhere inside that window's top-level window is offered to it
// before any other handling.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/ui_types.h"

class QKeyEvent;
class QWidget;

namespace plat {

struct Accelerator {
    int key = 0;        // Qt::Key
    int modifiers = 0;  // Qt::KeyboardModifiers as an int (Qt::AltModifier ...)
    UINT command = 0;   // WM_COMMAND id sent, with notification code 1
};
using AcceleratorTable = std::vector<Accelerator>;

void RegisterAcceleratorTable(int resourceId, AcceleratorTable table);
std::optional<AcceleratorTable> LoadAccelerators(int resourceId);

// Installs (or with an empty table removes) `table` for `target`. GUI thread.
void SetWindowAccelerators(HWND target, AcceleratorTable table);

namespace detail {
// True when the key press was turned into a command for a window whose top level holds `widget`.
bool TranslateAccelerator(const QKeyEvent& event, const QWidget* widget);
}  // namespace detail

}  // namespace plat
