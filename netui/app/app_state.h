// Process-wide state that start-up sets or keeps and other parts of the program read: whether the
// adapter is loaded, the PIN-mode switch of the connect wizard, the caption of message boxes, and
// the two kernel records start-up fills (the adapter's device record and the default profile).
//
// Flags are atomic and records are handed over by copy, so kernel threads, watcher threads and
// the window thread can meet here without a race.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "radiocore/records.h"

namespace netui {

// A record shared between threads: read and written whole, under its own lock.
template <class T>
class SharedRecord {
public:
    SharedRecord() : m_value{} {}
    T Load() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Store(const T& value) {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }
    // Runs `fn` on the record in place (a kernel call that fills it, say) under the lock.
    template <class Fn>
    auto Update(Fn&& fn) {
        std::lock_guard lock(m_mutex);
        return fn(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

// The caption of the program's message boxes: "VELMORA Airway Guide" until the language text
// MAIN/"MessageBoxTitle" replaces it.
std::u16string MessageBoxCaption();
void SetMessageBoxCaption(std::u16string caption);

}  // namespace netui

// 1 while the kernel reports the adapter as loaded (CNetUIApp's receiver keeps it).
extern std::atomic<int> g_bDeviceLoaded;
// Set by "-pinmode": a WPS entry of the connect wizard offers the PIN choice.
extern std::atomic<int> g_bWpsOfferPin;
// The adapter's record, refreshed by the kernel's GetDeviceInfo.
extern netui::SharedRecord<DeviceInfo> g_DeviceInfo;
// The kernel's default connect values that manual and direct connects start from.
extern netui::SharedRecord<ProfileNote> g_ProfileDefault;
