// Loading a shared library at run time and finding its exports (LoadLibraryW, GetProcAddress and
// FreeLibrary's place). A library named the Windows way ("Name.dll") is the file "libName.so" here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {

class SharedLibrary {
public:
    // Loads the library at `path` with all its symbols resolved now. Null, with the loader's
    // reason in `error`, when it cannot be loaded.
    static std::unique_ptr<SharedLibrary> Load(const std::u16string& path, std::string* error);

    ~SharedLibrary();  // unloads the library
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of the exported `name`, or null.
    void* Symbol(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};

// "Name.dll" -> "libName.so"; a name without ".dll" gets "lib" and ".so" around it; a name that
// already ends in ".so" stays as it is.
std::u16string SharedLibraryFileName(std::u16string_view windowsName);

}  // namespace plat
