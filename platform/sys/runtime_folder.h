// The runtime folders that hold the files behind named kernel objects (mutexes, events), the
// mapping of an object name to a file there, and the file one handle of a named object keeps open.
//
// Per-user names live in "$XDG_RUNTIME_DIR/netui" (fallback "/tmp/netui-<uid>"), a folder of mode
// 0700 that must be a real folder owned by the user. Names that start with "Global\\" live in a
// shared folder ("/tmp/netui-global", sticky and mode 1777 like /tmp) whose objects are mode 0666,
// so that processes of every user can open, wait on and set them. "Local\\" names are per-user.
//
// The environment variable NETUI_RUNTIME_ROOT (or SetRuntimeRoot) moves both folders under one
// root: <root>/user and <root>/global. Child processes inherit the variable, the setting does not.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/sys/win_types.h"

namespace plat {

// A folder, or why it cannot be used (`error` empty on success).
struct FolderResult {
    std::string path;
    std::string error;
};

// Creates the folder on first use and checks it (type, owner, mode) on every call. Thread-safe.
FolderResult UserRuntimeFolder();
FolderResult GlobalRuntimeFolder();

// Puts both folders under `root` for this process (tests); an empty text restores the default
// (NETUI_RUNTIME_ROOT, else the standard places). The root is created (mode 0755) if missing.
void SetRuntimeRoot(const std::string& root);

// The file name an object name (without its "Global\\" / "Local\\" prefix) maps to: letters,
// digits, '-' and '_' stay, every other byte of its UTF-8 form becomes %XX, so a name can never
// leave its folder or hide a file. Overlong names are shortened and made unique with a hash.
std::string ObjectFileName(std::u16string_view name);

// Where the object `name` of the given kind ("mutex", "event") lives.
struct ObjectLocation {
    std::string path;
    bool global = false;
    LSTATUS code = ERROR_SUCCESS;
    std::string error;
};
ObjectLocation LocateNamedObject(std::u16string_view name, std::string_view kind);

// The open file behind one handle of a named object. Every handle holds a shared lock on byte 0
// for its lifetime; the kernel drops it when the process dies. The object "exists" exactly while
// some handle holds that lock, so a file left behind by a killed process is reused as new.
// Byte 1 and above are free for the object's own locks. The last handle to close removes the file.
class ObjectFile {
public:
    // Called with the exclusive lock held when the handle is the first one of a new object (no
    // other live handle); prepares the file's contents. Returns an error text, empty on success.
    using Initializer = std::function<std::string(int fd)>;

    struct Result;

    // Opens (and with `create`, creates) the file of object `name`. With `create` false a missing
    // object answers ERROR_FILE_NOT_FOUND.
    static Result Open(std::u16string_view name, std::string_view kind, bool create, const Initializer& init);

    ObjectFile() = default;
    ObjectFile(ObjectFile&& other) noexcept;
    ObjectFile& operator=(ObjectFile&& other) noexcept;
    ObjectFile(const ObjectFile&) = delete;
    ObjectFile& operator=(const ObjectFile&) = delete;
    ~ObjectFile();

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    // Sets (F_WRLCK, F_RDLCK) or drops (F_UNLCK) this handle's lock on one byte of the file,
    // without waiting; true when done. For the object's own locks: byte 1 and above.
    bool LockByte(long byte, short type) const;

    // Drops this handle; removes the file when no other handle holds it.
    void Close();

private:
    ObjectFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    std::string m_path;
};

struct ObjectFile::Result {
    ObjectFile file;              // open on success
    bool alreadyExisted = false;  // another live handle had the object open
    LSTATUS code = ERROR_SUCCESS;
    std::string error;  // "Failed to <action>: <reason>"
};

}  // namespace plat
