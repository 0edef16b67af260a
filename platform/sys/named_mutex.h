// Named mutexes across processes (CreateMutexW's place), for single-instance checks.
//
// NamedMutex::Create(name, initialOwner) -> {mutex, alreadyExisted, code, error}; TryAcquire,
// Release, Close. The object exists while some live handle has it open (in any process); a
// process that dies frees its handles and its ownership, so a dead owner never leaves the name
// taken. As on Windows, `initialOwner` only takes effect when the call made the object.
// Ownership belongs to the handle (not to a thread) and is not recursive.
// A handle is used by one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/sys/runtime_folder.h"
#include "platform/sys/win_types.h"

namespace plat {

class NamedMutex {
public:
    struct CreateResult;

    // Creates the mutex or opens the existing one. Names as in runtime_folder.h ("Global\\" etc.).
    static CreateResult Create(std::u16string_view name, bool initialOwner);

    NamedMutex() = default;
    NamedMutex(NamedMutex&& other) noexcept
        : m_file(std::move(other.m_file)), m_owned(std::exchange(other.m_owned, false)) {}
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    ~NamedMutex() { Close(); }

    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsOwned() const { return m_owned; }

    // Takes ownership if no handle owns it now; true when this handle owns it afterwards.
    bool TryAcquire();
    // Gives up ownership; false (nothing changes) when this handle does not own it.
    bool Release();
    // Releases ownership and the handle; the last handle removes the object.
    void Close();

private:
    explicit NamedMutex(ObjectFile file) : m_file(std::move(file)) {}

    ObjectFile m_file;
    bool m_owned = false;
};

struct NamedMutex::CreateResult {
    NamedMutex mutex;             // open on success
    bool alreadyExisted = false;  // GetLastError() == ERROR_ALREADY_EXISTS after CreateMutexW
    LSTATUS code = ERROR_SUCCESS;
    std::string error;
};

}  // namespace plat
