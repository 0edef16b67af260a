#include "platform/sys/named_event.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/sys/wait_deadline.h"

namespace plat {
namespace {

constexpr std::uint32_t kMagic = 0x4E455654;  // "NEVT", layout version 1

// The shared state of one event. Counters only: see the header for why.
struct SharedEvent {
    std::atomic<std::uint32_t> magic;
    std::atomic<std::uint32_t> manualReset;
    std::atomic<std::uint32_t> signaled;
    std::atomic<std::uint32_t> setCount;  // every Set; manual-reset waiters leave on a change
    std::atomic<std::uint32_t> wakeSeq;   // the futex word: bumped by every Set and Close
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

// Shared (not private) futex operations: the word is keyed by file and offset, so waiters in
// every process that maps the file meet.
long FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT, expected, timeout, nullptr,
                   0);
}

void FutexWakeAll(std::atomic<std::uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void Bump(SharedEvent* shared) {
    shared->wakeSeq.fetch_add(1);
    FutexWakeAll(&shared->wakeSeq);
}

}  // namespace

struct NamedEvent::Impl {
    ObjectFile file;
    SharedEvent* shared = nullptr;

    // Guards the handle's life against Close from another thread.
    std::mutex mutex;
    std::condition_variable usersLeft;
    int users = 0;
    std::atomic<bool> closing{false};

    bool Enter() {
        std::lock_guard<std::mutex> lock(mutex);
        if (closing.load() || shared == nullptr)
            return false;
        ++users;
        return true;
    }
    void Leave() {
        std::lock_guard<std::mutex> lock(mutex);
        if (--users == 0)
            usersLeft.notify_all();
    }

    // The wait is over: a manual-reset event is set or was set since `startCount`, or an
    // auto-reset event's signal was taken by this waiter.
    bool TryTake(std::uint32_t startCount) {
        if (shared->manualReset.load() != 0) {
            return shared->signaled.load() != 0 || shared->setCount.load() != startCount;
        }
        std::uint32_t expected = 1;
        return shared->signaled.compare_exchange_strong(expected, 0);
    }
};

namespace {

// One call's use of a handle: keeps Close from dropping it meanwhile. False when the handle is
// not open or is closing.
class Use {
public:
    explicit Use(NamedEvent::Impl* impl) : m_impl(impl != nullptr && impl->Enter() ? impl : nullptr) {}
    ~Use() {
        if (m_impl != nullptr)
            m_impl->Leave();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    explicit operator bool() const { return m_impl != nullptr; }
    NamedEvent::Impl& impl() const { return *m_impl; }

private:
    NamedEvent::Impl* m_impl;
};

NamedEvent::CreateResult Failed(LSTATUS code, std::string error) {
    NamedEvent::CreateResult result;
    result.code = code;
    result.error = std::move(error);
    return result;
}

}  // namespace

NamedEvent::NamedEvent() = default;
NamedEvent::NamedEvent(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
NamedEvent::NamedEvent(NamedEvent&&) noexcept = default;

NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept {
    if (this != &other) {
        Close();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

NamedEvent::~NamedEvent() {
    Close();
}

NamedEvent::CreateResult NamedEvent::OpenOrCreate(std::u16string_view name, bool create, bool manualReset,
                                                  bool initialState) {
    auto init = [&](int fd) -> std::string {
        if (ftruncate(fd, 0) != 0 || ftruncate(fd, sizeof(SharedEvent)) != 0)
            return std::strerror(errno);
        void* mapped = mmap(nullptr, sizeof(SharedEvent), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED)
            return std::strerror(errno);
        auto* shared = static_cast<SharedEvent*>(mapped);
        shared->manualReset.store(manualReset ? 1 : 0);
        shared->signaled.store(initialState ? 1 : 0);
        shared->setCount.store(0);
        shared->wakeSeq.store(0);
        shared->magic.store(kMagic);  // last: a complete record
        munmap(mapped, sizeof(SharedEvent));
        return {};
    };
    ObjectFile::Result opened = ObjectFile::Open(name, "event", create, init);
    if (!opened.error.empty())
        return Failed(opened.code, opened.error);

    const std::string path = opened.file.Path();
    auto notAnEvent = [&] {
        return Failed(ERROR_INVALID_HANDLE, "Failed to open " + path + ": not an event");
    };
    struct stat st {};
    if (fstat(opened.file.Fd(), &st) != 0 || st.st_size < static_cast<off_t>(sizeof(SharedEvent)))
        return notAnEvent();
    void* mapped =
        mmap(nullptr, sizeof(SharedEvent), PROT_READ | PROT_WRITE, MAP_SHARED, opened.file.Fd(), 0);
    if (mapped == MAP_FAILED)
        return Failed(ERROR_NOT_ENOUGH_MEMORY, "Failed to map " + path + ": " + std::strerror(errno));
    auto* shared = static_cast<SharedEvent*>(mapped);
    if (shared->magic.load() != kMagic) {
        munmap(mapped, sizeof(SharedEvent));
        return notAnEvent();
    }
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(opened.file);
    impl->shared = shared;
    NamedEvent::CreateResult result;
    result.alreadyExisted = opened.alreadyExisted;
    result.event = NamedEvent(std::move(impl));
    return result;
}

NamedEvent::CreateResult NamedEvent::Create(std::u16string_view name, bool manualReset, bool initialState) {
    return OpenOrCreate(name, true, manualReset, initialState);
}

NamedEvent::CreateResult NamedEvent::Open(std::u16string_view name) {
    return OpenOrCreate(name, false, true, false);
}

bool NamedEvent::IsOpen() const {
    if (!m_impl)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->shared != nullptr && !m_impl->closing.load();
}

bool NamedEvent::Set() {
    const Use use(m_impl.get());
    if (!use)
        return false;
    SharedEvent* shared = use.impl().shared;
    shared->signaled.store(1);
    shared->setCount.fetch_add(1);
    Bump(shared);
    return true;
}

bool NamedEvent::Reset() {
    const Use use(m_impl.get());
    if (!use)
        return false;
    use.impl().shared->signaled.store(0);
    return true;
}

DWORD NamedEvent::Wait(DWORD timeoutMs) {
    const Use use(m_impl.get());
    if (!use)
        return WAIT_FAILED;
    Impl& impl = use.impl();
    SharedEvent* shared = impl.shared;
    WaitDeadline deadline(timeoutMs);
    const std::uint32_t startCount = shared->setCount.load();

    for (;;) {
        // Read the word before the checks: a Set or Close after them changes it, and the futex
        // then refuses to sleep, so no wake-up is lost.
        const std::uint32_t seq = shared->wakeSeq.load();
        if (impl.TryTake(startCount))
            return WAIT_OBJECT_0;
        if (impl.closing.load())
            return WAIT_FAILED;
        const timespec* timeout = nullptr;
        if (!deadline.Next(timeout))
            return WAIT_TIMEOUT;
        if (FutexWait(&shared->wakeSeq, seq, timeout) != 0 && errno != EAGAIN && errno != EINTR &&
            errno != ETIMEDOUT) {
            return WAIT_FAILED;
        }
    }
}

void NamedEvent::Close() {
    if (!m_impl)
        return;
    Impl& impl = *m_impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    if (impl.shared == nullptr)
        return;
    if (!impl.closing.exchange(true) && impl.users > 0) {
        Bump(impl.shared);  // also wakes other handles' waiters: they re-check and sleep again
    }
    impl.usersLeft.wait(lock, [&] { return impl.users == 0; });
    if (impl.shared == nullptr)
        return;  // another thread's Close finished meanwhile
    munmap(impl.shared, sizeof(SharedEvent));
    impl.shared = nullptr;
    impl.file.Close();
}

}  // namespace plat
