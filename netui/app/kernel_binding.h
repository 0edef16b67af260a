// The binding to the wireless service library "RadioCoreLib.dll": a static initialiser loads it
// by its bare name from the program folder (on Linux the file "libRadioCoreLib.so"), calls its
// export "GetRadioCoreLibInstance" and keeps the object. A missing library or export leaves the
// kernel empty, silently. At process exit the library is freed and the kernel cleared.
#pragma once

#include <memory>
#include <string>

#include "radiocore/wireless_kernel.h"

namespace plat {
class SharedLibrary;
}

// The kernel object the static initialiser obtained; nullptr without a library. Start-up copies
// it into g_pnKernel.
IWirelessKernel* GetBoundKernel();

// One loaded library and its kernel object (the static binding is one of these).
class CKernelBinding {
public:
    // Loads the library file of "RadioCoreLib.dll" from `folder` (with or without trailing '/').
    explicit CKernelBinding(const std::u16string& folder);
    ~CKernelBinding();  // frees the library
    CKernelBinding(const CKernelBinding&) = delete;
    CKernelBinding& operator=(const CKernelBinding&) = delete;

    IWirelessKernel* Kernel() const { return m_pKernel; }

private:
    std::unique_ptr<plat::SharedLibrary> m_library;
    IWirelessKernel* m_pKernel = nullptr;
};
