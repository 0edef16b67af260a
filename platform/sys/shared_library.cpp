/*
 * Wraps dlopen, dlsym and dlclose around one owned handle and turns Windows library names into
 * Linux file names.
 */
#include "platform/sys/shared_library.h"

#include <dlfcn.h>

#include "platform/sys/utf16.h"

namespace plat {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::u16string& path, std::string* error) {
    dlerror();  // forget an earlier failure
    void* handle = dlopen(Utf16ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, so it is called once and the pointer kept.
        const char* why = dlerror();
        if (error)
            *error = "Failed to load " + Utf16ToUtf8(path) + ": " + (why ? why : "unknown reason");
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
    // Addresses obtained from Symbol must not be used after this.
    dlclose(m_handle);
}

void* SharedLibrary::Symbol(const char* name) const {
    return dlsym(m_handle, name);
}

std::u16string SharedLibraryFileName(std::u16string_view name) {
    const std::u16string_view dll = u".dll";
    const std::u16string_view so = u".so";
    if (name.size() >= so.size() && name.substr(name.size() - so.size()) == so)
        return std::u16string(name);
    // The strict comparison keeps a bare ".dll" from becoming an empty name; "Net.DLL" gives
    // "libNet.so".
    if (name.size() > dll.size() && EqualsNoCase(name.substr(name.size() - dll.size()), dll))
        name.remove_suffix(dll.size());
    return u"lib" + std::u16string(name) + u".so";
}

}  // namespace plat
