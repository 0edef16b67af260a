/*
 * Keeps mutex ownership as a write lock on one byte of the named object's file, with m_owned
 * remembering that this handle holds it, so repeated acquires and releases leave the file alone.
 */
#include "platform/sys/named_mutex.h"

#include <fcntl.h>

#include <utility>

namespace plat {
namespace {

constexpr long kOwnerByte = 1;  // byte 0 is the presence lock of every handle

}  // namespace

NamedMutex::CreateResult NamedMutex::Create(std::u16string_view name, bool initialOwner) {
    CreateResult result;
    ObjectFile::Result opened = ObjectFile::Open(name, "mutex", true, {});
    if (!opened.error.empty()) {
        result.code = opened.code;
        result.error = std::move(opened.error);
        return result;
    }
    result.alreadyExisted = opened.alreadyExisted;
    result.mutex = NamedMutex(std::move(opened.file));
    // An object that already existed may have an owner, so the lock is not even tried.
    if (initialOwner && !result.alreadyExisted)
        result.mutex.TryAcquire();
    return result;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Close();
        m_file = std::move(other.m_file);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

bool NamedMutex::TryAcquire() {
    if (!m_owned)
        m_owned = m_file.LockByte(kOwnerByte, F_WRLCK);
    return m_owned;
}

bool NamedMutex::Release() {
    if (!m_owned)
        return false;
    m_file.LockByte(kOwnerByte, F_UNLCK);
    m_owned = false;
    return true;
}

void NamedMutex::Close() {
    // Unlock while the file is still open; m_owned is false afterwards, so a second Close has
    // nothing to release.
    Release();
    m_file.Close();
}

}  // namespace plat
