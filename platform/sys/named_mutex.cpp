#include "platform/sys/named_mutex.h"

#include <fcntl.h>

#include <cerrno>

namespace plat {
namespace {

constexpr off_t kOwnerByte = 1;  // byte 0 is the presence lock of every handle

bool LockOwnerByte(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOwnerByte;
    fl.l_len = 1;
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

NamedMutex::CreateResult NamedMutex::Create(std::u16string_view name, bool initialOwner) {
    CreateResult result;
    ObjectFile::Result opened = ObjectFile::Open(name, "mutex", true, {});
    if (!opened.error.empty()) {
        result.code = opened.code;
        result.error = opened.error;
        return result;
    }
    result.alreadyExisted = opened.alreadyExisted;
    result.mutex = NamedMutex(std::move(opened.file));
    if (initialOwner && !result.alreadyExisted)
        result.mutex.TryAcquire();
    return result;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Close();
        m_file = std::move(other.m_file);
        m_owned = other.m_owned;
        other.m_owned = false;
    }
    return *this;
}

bool NamedMutex::TryAcquire() {
    if (!m_file.IsOpen())
        return false;
    if (!m_owned)
        m_owned = LockOwnerByte(m_file.Fd(), F_WRLCK);
    return m_owned;
}

bool NamedMutex::Release() {
    if (!m_owned)
        return false;
    LockOwnerByte(m_file.Fd(), F_UNLCK);
    m_owned = false;
    return true;
}

void NamedMutex::Close() {
    Release();
    m_file.Close();
}

}  // namespace plat
