/*
 * Copies an embedded resource into a file and tells whether a path leads to the launcher's own
 * program. The launcher asks IsOwnProgramFile before it calls WriteResourceToFile, because
 * CREATE_ALWAYS empties an existing file as soon as it is opened. Both routes hold their files
 * through FileHandle.
 */
#include "kitlaunch/payload_file.h"

#include "kitlaunch/launch_plan.h"

namespace {

// Sole owner of one file handle; copying is deleted because two owners would close the same handle
// twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : handle_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    bool Close() {
        const bool ok = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_) != FALSE;
        // Marks the handle as gone, so the destructor does not close it again after an explicit
        // Close.
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, and sharing everything lets the open succeed beside other
    // users of the file, such as the running program.
    FileHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && GetFileInformationByHandle(file.get(), &info) != FALSE;
}

}  // namespace

bool WriteResourceToFile(const char* type, WORD id, const std::string& path) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (resource == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(nullptr, resource);
    if (bytes == nullptr)
        return false;

    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.get(), bytes, size, &written, nullptr) != FALSE && written == size;
    // Close stands first so that it runs even after a failed write and before the deletion below.
    // A failing close counts as a failed write.
    if (file.Close() && ok)
        return true;
    DeleteFileA(path.c_str());  // never leave half an installer behind
    return false;
}

bool IsOwnProgramFile(const std::string& path, const std::string& modulePath) {
    if (modulePath.empty())
        return false;
    if (kitlaunch::SamePathText(path, modulePath))
        return true;
    // Volume serial number and file index match for one file under two spellings, such as a short
    // name or a hard link, which the text comparison misses.
    BY_HANDLE_FILE_INFORMATION target{};
    BY_HANDLE_FILE_INFORMATION self{};
    return FileIdentity(path, target) && FileIdentity(modulePath, self) &&
           target.dwVolumeSerialNumber == self.dwVolumeSerialNumber &&
           target.nFileIndexHigh == self.nFileIndexHigh && target.nFileIndexLow == self.nFileIndexLow;
}
