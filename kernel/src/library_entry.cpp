// The library's export. The first call builds the world; it lives until the library is unloaded.
#include <dlfcn.h>

#include <memory>
#include <string>

#include "library_instance.h"

namespace {

std::string LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IWirelessKernel* GetRadioCoreLibInstance() {
    static radiocore::LibraryInstance instance(LibraryFolder());
    return &instance.Kernel();
}
