/*
 * Loads the wireless service library during static initialisation and publishes its kernel object
 * through an atomic pointer that GetBoundKernel reads. The object comes from the library, so the
 * pointer is withdrawn before the library is freed.
 */
#include "netui/app/kernel_binding.h"

#include <atomic>

#include "platform/sys/module_path.h"
#include "platform/sys/shared_library.h"

namespace {

constexpr char16_t kLibraryName[] = u"RadioCoreLib.dll";

// Constant-initialised, so a read before g_staticBinding is built gives nullptr.
std::atomic<IWirelessKernel*> g_boundKernel{nullptr};

// Owns the process-wide binding; clears the kernel before the library goes away.
struct StaticBinding {
    StaticBinding() : binding(plat::GetModuleFolder()) { g_boundKernel.store(binding.Kernel()); }
    ~StaticBinding() { g_boundKernel.store(nullptr); }
    CKernelBinding binding;
};

const StaticBinding g_staticBinding;

}  // namespace

CKernelBinding::CKernelBinding(const std::u16string& folder) {
    m_library =
        plat::SharedLibrary::Load(plat::PathJoin(folder, plat::SharedLibraryFileName(kLibraryName)), nullptr);
    if (!m_library)
        return;
    auto factory = reinterpret_cast<GetRadioCoreLibInstanceFn>(m_library->Symbol(RCL_FACTORY_EXPORT));
    m_pKernel = factory != nullptr ? factory() : nullptr;
}

CKernelBinding::~CKernelBinding() {
    // This body runs before m_library is destroyed, which frees the library.
    m_pKernel = nullptr;
}

IWirelessKernel* GetBoundKernel() {
    return g_boundKernel.load();
}
