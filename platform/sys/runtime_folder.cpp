/*
 * Named objects shared between processes are kept as files in a private per-user folder or a
 * folder shared by all users, and a lock on byte 0 of each file tracks who is using it.
 * LocateNamedObject turns a name into a path, and ObjectFile::Open finds or creates the file
 * there. The handle that gets the exclusive lock prepares the content, then downgrades to a shared
 * lock that it holds while open. Close removes the file when it can get the exclusive lock back,
 * which means no other handle is left.
 */
#include "platform/sys/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

constexpr std::string_view kGlobalPrefix = "Global\\";
constexpr std::string_view kLocalPrefix = "Local\\";
constexpr std::size_t kMaxEscapedName = 200;  // leaves room for the kind suffix under NAME_MAX
constexpr int kOpenAttempts = 64;

std::mutex g_rootMutex;
std::string g_rootOverride;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The override wins over the environment variable. An empty result means that no root is
// configured, so SetRuntimeRoot("") brings the environment back into effect.
std::string ConfiguredRoot() {
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        if (!g_rootOverride.empty())
            return g_rootOverride;
    }
    const char* env = std::getenv("NETUI_RUNTIME_ROOT");
    return env != nullptr ? std::string(env) : std::string();
}

// Creates the folder with `mode` if missing and checks that it is a real folder (not a symbolic
// link); `st` then describes it.
FolderResult MakeRealFolder(const std::string& path, mode_t mode, struct stat& st) {
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return {path, "Failed to create " + path + ": " + ErrnoText(errno)};
    // lstat doesn't follow links, so a symbolic link already at this path is seen as a link and
    // refused, even if it points to a folder.
    if (lstat(path.c_str(), &st) != 0)
        return {path, "Failed to check " + path + ": " + ErrnoText(errno)};
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return {path, "Failed to use " + path + ": not a folder (or a symbolic link)"};
    return {path, {}};
}

// A real folder owned by this user, mode 0700.
FolderResult EnsurePrivateFolder(const std::string& path) {
    struct stat st {};
    if (FolderResult made = MakeRealFolder(path, 0700, st); !made.error.empty())
        return made;
    if (st.st_uid != geteuid())
        return {path, "Failed to use " + path + ": not owned by the user"};
    // The mask covers the permission bits plus setuid, setgid and sticky. The mode is corrected
    // only after the ownership check above.
    if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) {
        return {path, "Failed to make " + path + " private: " + ErrnoText(errno)};
    }
    return {path, {}};
}

// A real folder every user may create objects in, sticky so that nobody removes another's files.
FolderResult EnsureSharedFolder(const std::string& path) {
    struct stat st {};
    if (FolderResult made = MakeRealFolder(path, 01777, st); !made.error.empty())
        return made;
    // The umask trims a fresh folder; only the owner can set the mode right.
    if ((st.st_mode & 07777) != 01777 && (st.st_uid != geteuid() || chmod(path.c_str(), 01777) != 0))
        return {path, "Failed to use " + path + ": it is not shared (mode 1777)"};
    return {path, {}};
}

// `ensure(root + sub)` when a root is configured (made first, mode 0755), else `ensure(fallback())`.
FolderResult FolderUnderRoot(const char* sub, std::string (*fallback)(),
                             FolderResult (*ensure)(const std::string&)) {
    const std::string root = ConfiguredRoot();
    if (root.empty())
        return ensure(fallback());
    // mkdir makes only the last component, so the parent of the root must exist. An existing root
    // is used with the mode it has.
    if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST)
        return {root, "Failed to create " + root + ": " + ErrnoText(errno)};
    return ensure(root + sub);
}

std::string DefaultUserFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The variable is used only if it is an absolute path to a real folder owned by this user;
    // otherwise the folder goes under /tmp with the user id in its name, so that users don't
    // collide.
    if (xdg != nullptr && xdg[0] == '/' && lstat(xdg, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == geteuid()) {
        return std::string(xdg) + "/netui";
    }
    return "/tmp/netui-" + std::to_string(geteuid());
}

// Compares exactly, case included: "global\x" has no known prefix, so it is a per-user object
// whose backslash is escaped in the file name.
bool StartsWith(std::u16string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != static_cast<char16_t>(prefix[i]))
            return false;
    }
    return true;
}

// The result becomes part of file names, so all processes must compute it the same way to meet at
// the same object. The multiplication wraps modulo 2^64.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Open-file-description locks: per handle, also within one process, and freed by the kernel
// when the last descriptor of the handle goes (process death included).
bool SetLock(int fd, short type, off_t start, bool wait) {
    // Zeroing matters beyond tidiness: open-file-description locks require l_pid to be 0.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    // One byte per lock, so different offsets are independent locks. The byte needn't exist in the
    // file.
    fl.l_len = 1;
    int rc;
    do {
        rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// The path still names the file behind `fd` (no last handle removed it in between).
bool StillLinked(int fd, const std::string& path) {
    // Device and inode together identify a file; comparing only the path would miss a new file
    // created under the same name.
    struct stat byFd {};
    struct stat byPath {};
    return fstat(fd, &byFd) == 0 && lstat(path.c_str(), &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

LSTATUS CodeFor(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INVALID_HANDLE;
    }
}

}  // namespace

FolderResult UserRuntimeFolder() {
    return FolderUnderRoot("/user", DefaultUserFolder, EnsurePrivateFolder);
}

FolderResult GlobalRuntimeFolder() {
    return FolderUnderRoot(
        "/global", [] { return std::string("/tmp/netui-global"); }, EnsureSharedFolder);
}

void SetRuntimeRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_rootOverride = root;
}

std::string ObjectFileName(std::u16string_view name) {
    // Escaping works on UTF-8 bytes: "a b" becomes "a%20b". '%' is itself escaped, so two
    // different names can't give the same escaped text.
    const std::string utf8 = Utf16ToUtf8(name);
    std::string escaped;
    escaped.reserve(utf8.size());
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    if (escaped.size() <= kMaxEscapedName)
        return escaped;
    // The 17 leaves room for '~' and 16 hex digits, so the result has at most 200 characters. The
    // cut starts at 183 and moves to 182 or 181 if one of the last two kept characters is a '%',
    // which drops the whole escape.
    std::size_t cut = kMaxEscapedName - 17;
    // Never cut through a %XX escape.
    if (escaped[cut - 1] == '%')
        cut -= 1;
    else if (escaped[cut - 2] == '%')
        cut -= 2;
    char hash[18];
    // Hashes the full name, not the shortened one, so long names that start alike still get
    // different files.
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(utf8)));
    return escaped.substr(0, cut) + hash;
}

ObjectLocation LocateNamedObject(std::u16string_view name, std::string_view kind) {
    ObjectLocation location;
    // The prefix picks the folder and isn't part of the file name: "Global\Foo" becomes "Foo" in
    // the global folder. "Local\Foo" and plain "Foo" are the same object.
    std::u16string_view bare = name;
    if (StartsWith(name, kGlobalPrefix)) {
        location.global = true;
        bare.remove_prefix(kGlobalPrefix.size());
    } else if (StartsWith(name, kLocalPrefix)) {
        bare.remove_prefix(kLocalPrefix.size());
    }
    if (bare.empty()) {
        location.code = ERROR_INVALID_PARAMETER;
        location.error = "Failed to name an object: the name is empty";
        return location;
    }
    const FolderResult folder = location.global ? GlobalRuntimeFolder() : UserRuntimeFolder();
    if (!folder.error.empty()) {
        location.code = ERROR_ACCESS_DENIED;
        location.error = folder.error;
        return location;
    }
    location.path = folder.path + "/" + ObjectFileName(bare) + "." + std::string(kind);
    return location;
}

ObjectFile::Result ObjectFile::Open(std::u16string_view name, std::string_view kind, bool create,
                                    const Initializer& init) {
    Result result;
    auto refuse = [&](LSTATUS code, std::string error) {
        result.code = code;
        result.error = std::move(error);
        return std::move(result);
    };
    const ObjectLocation location = LocateNamedObject(name, kind);
    if (!location.error.empty())
        return refuse(location.code, location.error);
    const std::string& path = location.path;
    // Global objects must be writable by other users too, since each opener needs read and write
    // access.
    const mode_t mode = location.global ? 0666 : 0600;
    auto fail = [&](int error, const std::string& action) {
        return refuse(CodeFor(error), "Failed to " + action + " " + path + ": " + ErrnoText(error));
    };
    auto noSuchObject = [&] {
        return refuse(ERROR_FILE_NOT_FOUND, "Failed to open " + path + ": no such object");
    };

    // A turn starts over when another process creates or removes the file in between; the limit
    // keeps a constantly replaced file from looping forever.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // O_NONBLOCK: a planted FIFO must not hang the open; it is refused below.
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            if (!create)
                return noSuchObject();
            // O_EXCL lets only one process create the file; the others get EEXIST and open it on
            // their next turn.
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd < 0 && errno == EEXIST)
                continue;                            // another process made it first
            if (fd >= 0 && fchmod(fd, mode) != 0) {  // the umask trims the mode
                const int error = errno;
                close(fd);
                unlink(path.c_str());
                return fail(error, "set the mode of");
            }
        }
        if (fd < 0)
            return fail(errno, errno == ELOOP ? "open (symbolic link refused)" : "open");

        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            close(fd);
            return refuse(ERROR_ACCESS_DENIED, "Failed to open " + path + ": not a plain object file");
        }

        // The exclusive lock succeeds only if no other handle holds byte 0. Otherwise the shared
        // lock waits while the first handle is still preparing the content, so a later opener
        // never sees it half done.
        const bool first = SetLock(fd, F_WRLCK, 0, false);
        if (!first && !SetLock(fd, F_RDLCK, 0, true)) {
            const int error = errno;
            close(fd);
            return fail(error, "lock");
        }
        if (!StillLinked(fd, path)) {  // its last handle removed it meanwhile: start over
            close(fd);
            continue;
        }
        if (first) {
            if (!create) {  // only a stale file from a dead process
                // Unlinked before close, while the exclusive lock still keeps other openers out.
                // Those waiting for it then find the path changed and start over.
                unlink(path.c_str());
                close(fd);
                return noSuchObject();
            }
            // A file left by a dead process isn't truncated, so `init` must cope with old content
            // as well as an empty file. An empty `init` is skipped.
            if (const std::string error = init ? init(fd) : std::string(); !error.empty()) {
                unlink(path.c_str());
                close(fd);
                return refuse(ERROR_INVALID_HANDLE, "Failed to prepare " + path + ": " + error);
            }
            SetLock(fd, F_RDLCK, 0, false);  // an atomic downgrade; others may now join
        }
        // From here the ObjectFile owns the descriptor, and with it the shared lock.
        result.file = ObjectFile(fd, path);
        result.alreadyExisted = !first;
        return result;
    }
    return refuse(ERROR_INVALID_HANDLE, "Failed to open " + path + ": the object file keeps being replaced");
}

ObjectFile::ObjectFile(ObjectFile&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
    // Without this both objects would close the same descriptor.
    other.m_fd = -1;
}

ObjectFile& ObjectFile::operator=(ObjectFile&& other) noexcept {
    if (this != &other) {
        // Gives up the object held so far, which may delete its file. The self-assignment test
        // keeps this from closing the descriptor about to be taken.
        Close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

ObjectFile::~ObjectFile() {
    Close();
}

// Doesn't wait: false means the handle is closed or the lock couldn't be had at once. Byte 0
// belongs to Open and Close, so using it here would disturb how they detect the last user.
bool ObjectFile::LockByte(long byte, short type) const {
    return m_fd >= 0 && SetLock(m_fd, type, byte, false);
}

// The link check keeps this from deleting a newer file under the same path. Unlinking comes before
// close, while the exclusive lock is still held, and calling this again does nothing.
void ObjectFile::Close() {
    if (m_fd < 0)
        return;
    // Only the last handle gets the exclusive lock; openers waiting on it re-check the link.
    if (SetLock(m_fd, F_WRLCK, 0, false) && StillLinked(m_fd, m_path))
        unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}

}  // namespace plat
