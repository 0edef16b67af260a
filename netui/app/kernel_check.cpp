/*
 * Repeats the steps of the kernel binding, loading the library and looking up its factory, to find
 * the first one that fails and turn it into a message. It is meant for the case where the binding
 * has already come up empty.
 */
#include "netui/app/kernel_check.h"

#include "platform/sys/module_path.h"
#include "platform/sys/shared_library.h"
#include "platform/sys/utf16.h"
#include "radiocore/wireless_kernel.h"

namespace netui {

std::u16string DescribeMissingKernel(const std::u16string& folder) {
    const std::u16string fileName = plat::SharedLibraryFileName(u"RadioCoreLib.dll");
    const std::u16string path = plat::PathJoin(folder, fileName);
    const std::u16string where =
        u"The wireless service library \"" + fileName + u"\" was looked for in \"" + folder + u"\".\n";
    std::string error;
    const auto library = plat::SharedLibrary::Load(path, &error);
    if (!library)
        return u"The wireless service library cannot be loaded.\n" + where + plat::Utf8ToUtf16(error);
    const auto factory = reinterpret_cast<GetRadioCoreLibInstanceFn>(library->Symbol(RCL_FACTORY_EXPORT));
    if (factory == nullptr)
        return u"The wireless service library has no entry point \"" + plat::Utf8ToUtf16(RCL_FACTORY_EXPORT) +
               u"\".\n" + where;
    // Loading and lookup both worked, so by elimination the factory gave null; it is not called
    // again here.
    return u"The wireless service library gave no kernel object.\n" + where;
}

}  // namespace netui
