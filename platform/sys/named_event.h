// Named events across processes (CreateEventW / OpenEventW / SetEvent / ResetEvent /
// WaitForSingleObject's place).
//
// NamedEvent::Create(name, manualReset, initialState) -> {event, alreadyExisted, code, error};
// NamedEvent::Open(name) for an existing one; Set, Reset, Wait(ms) -> WAIT_OBJECT_0 / WAIT_TIMEOUT /
// WAIT_FAILED; Close, which may be called from another thread to make a waiting thread return
// WAIT_FAILED (how watcher threads end).
//
// The event state sits in a small shared file mapping in the runtime folder; waiters sleep in the
// kernel (a futex on that mapping) until a Set or a Close wakes them, never poll. Waits with a limit
// go through the current clock (a scaled clock shortens them, a manual clock is re-checked in short
// slices). The shared state holds plain counters only, no pointers and no locks: a "Global\\"
// event is writable by every user, and a hostile or dying process can at worst set, reset or wake
// it, never corrupt another process's memory or leave a lock held.
//
// As on Windows: an existing object keeps its own kind and state (the arguments only apply when
// the call made it); a manual-reset event stays set for every waiter until Reset, and a Set
// releases the waiters present at that moment even when a Reset follows at once; an auto-reset
// event releases one waiter per Set. All members are thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/sys/runtime_folder.h"
#include "platform/sys/win_types.h"

namespace plat {

class NamedEvent {
public:
    struct CreateResult;

    static CreateResult Create(std::u16string_view name, bool manualReset, bool initialState);
    // Opens an existing event; ERROR_FILE_NOT_FOUND when no live handle has it open.
    static CreateResult Open(std::u16string_view name);

    NamedEvent();
    NamedEvent(NamedEvent&&) noexcept;
    NamedEvent& operator=(NamedEvent&&) noexcept;
    ~NamedEvent();

    bool IsOpen() const;

    bool Set();
    bool Reset();
    // Waits up to `timeoutMs` of the current clock (INFINITE: without limit). WAIT_FAILED when the
    // handle is not open or is closed meanwhile.
    DWORD Wait(DWORD timeoutMs);

    // Wakes this handle's waiters (they answer WAIT_FAILED), waits until they have left, then
    // drops the handle. Idempotent.
    void Close();

    struct Impl;

private:
    explicit NamedEvent(std::unique_ptr<Impl> impl);
    static CreateResult OpenOrCreate(std::u16string_view name, bool create, bool manualReset,
                                     bool initialState);
    std::unique_ptr<Impl> m_impl;
};

struct NamedEvent::CreateResult {
    NamedEvent event;             // open on success
    bool alreadyExisted = false;  // GetLastError() == ERROR_ALREADY_EXISTS after CreateEventW
    LSTATUS code = ERROR_SUCCESS;
    std::string error;
};

}  // namespace plat
