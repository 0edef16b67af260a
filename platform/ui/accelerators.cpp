/*
 * Keeps one map of tables by resource id and one by target window, and turns a matching key press
 * into WM_COMMAND. Translation consults only the installed tables, so a loaded table has no effect
 * until it is set for a window. A mutex guards the first map; the second relies on staying on the
 * GUI thread.
 */
#include "platform/ui/accelerators.h"

#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <mutex>

#include "platform/ui/wnd.h"

namespace plat {
namespace {

std::mutex g_tablesMutex;
std::map<int, AcceleratorTable>& Tables() {
    static std::map<int, AcceleratorTable> t;
    return t;
}

// GUI thread only.
std::map<HWND, AcceleratorTable>& Installed() {
    static std::map<HWND, AcceleratorTable> t;
    return t;
}

constexpr int kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

void RegisterAcceleratorTable(int resourceId, AcceleratorTable table) {
    std::lock_guard lock(g_tablesMutex);
    Tables()[resourceId] = std::move(table);
}

std::optional<AcceleratorTable> LoadAccelerators(int resourceId) {
    std::lock_guard lock(g_tablesMutex);
    auto it = Tables().find(resourceId);
    if (it == Tables().end())
        return std::nullopt;
    // Returns a copy, which stays valid after the lock is released.
    return it->second;
}

void SetWindowAccelerators(HWND target, AcceleratorTable table) {
    if (table.empty())
        Installed().erase(target);
    else
        Installed()[target] = std::move(table);
}

namespace detail {

bool TranslateAccelerator(const QKeyEvent& event, const QWidget* widget) {
    if (!widget || Installed().empty())
        return false;
    // Drops flags such as Qt::KeypadModifier, which would keep keypad keys from matching.
    const int mods = static_cast<int>(event.modifiers()) & kModifierMask;
    for (auto it = Installed().begin(); it != Installed().end();) {
        CWnd* target = CWnd::FromHandle(it->first);
        // The handle no longer leads to a window, so its table is dropped during the walk.
        if (!target) {
            it = Installed().erase(it);
            continue;
        }
        if (target->GetWidget() && target->GetWidget()->window() == widget->window()) {
            for (const Accelerator& a : it->second) {
                if (a.key == event.key() && a.modifiers == mods) {
                    // Returning right after the send leaves the iterator unused, even if the
                    // command's handler changes the installed tables.
                    target->SendMessage(WM_COMMAND, MAKEWPARAM(a.command, 1), 0);
                    return true;
                }
            }
        }
        ++it;
    }
    return false;
}

}  // namespace detail
}  // namespace plat
