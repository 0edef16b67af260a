/*
 * Defines the flags, records and message-box caption shared across the process; the caption has
 * its own mutex and is handed out by copy, so no caller holds a reference to it.
 */
#include "netui/app/app_state.h"

#include <utility>

std::atomic<int> g_bDeviceLoaded{0};
std::atomic<int> g_bWpsOfferPin{0};
netui::SharedRecord<DeviceInfo> g_DeviceInfo;
netui::SharedRecord<ProfileNote> g_ProfileDefault;

namespace netui {
namespace {

std::mutex g_captionMutex;
std::u16string g_caption = u"VELMORA Airway Guide";

}  // namespace

std::u16string MessageBoxCaption() {
    std::lock_guard lock(g_captionMutex);
    return g_caption;
}

void SetMessageBoxCaption(std::u16string caption) {
    std::lock_guard lock(g_captionMutex);
    g_caption = std::move(caption);
}

}  // namespace netui
