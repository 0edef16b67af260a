/*
 * Keeps the shared texts behind one mutex and the system kind in an atomic; getters return copies,
 * so a later setter cannot change a text already handed out. Each call locks for itself, so two
 * getters in a row are not one snapshot.
 */
#include "netui/support/app_globals.h"

#include <atomic>
#include <mutex>
#include <utility>

// Has neither lock nor atomic, so it must be set before other threads read it.
IWirelessKernel* g_pnKernel = nullptr;

namespace netui {
namespace {

std::mutex g_mutex;  // guards the texts below
std::u16string g_productName;
std::u16string g_corpName;
std::u16string g_appRegistryKey;
std::atomic<int> g_systemKind{0};

}  // namespace

std::u16string ProductName() {
    std::lock_guard lock(g_mutex);
    return g_productName;
}

std::u16string CorpName() {
    std::lock_guard lock(g_mutex);
    return g_corpName;
}

std::u16string AppRegistryKey() {
    std::lock_guard lock(g_mutex);
    return g_appRegistryKey;
}

int SystemKind() {
    return g_systemKind.load();
}

void SetProductName(std::u16string name) {
    std::lock_guard lock(g_mutex);
    g_productName = std::move(name);
}

void SetCorpName(std::u16string corp) {
    std::lock_guard lock(g_mutex);
    g_corpName = std::move(corp);
}

void SetAppRegistryKey(std::u16string key) {
    std::lock_guard lock(g_mutex);
    g_appRegistryKey = std::move(key);
}

void SetSystemKind(int kind) {
    g_systemKind.store(kind);
}

}  // namespace netui
