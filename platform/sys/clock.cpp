/*
 * Implements the three clocks and the process-wide choice between them. SystemClock and
 * ScaledClock turn clock milliseconds into real nanoseconds through ScaledToReal and then block in
 * RealSleep or RealWait; ManualClock blocks until Advance moves its counter far enough.
 * CurrentClock returns the clock set by SetClock, or else the one built from the environment. The
 * free functions look it up at each call, so a thread that is already blocked stays on the clock
 * it started with.
 */
#include "platform/sys/clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

#include "platform/sys/debug_output.h"

namespace plat {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

// Real-time waits longer than this are cut into pieces, so deadline arithmetic never overflows
// (INFINITE and larger values are common arguments).
constexpr std::uint64_t kLongestRealWaitMs = 24ull * 3600 * 1000;

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    // Compares with the room left above a, because a + b itself would wrap around before it could
    // be tested.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// Waits on `cv` for up to `real` of real time until ready(); returns ready().
bool RealWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, nanoseconds real,
              const std::function<bool()>& ready) {
    const nanoseconds piece = milliseconds(kLongestRealWaitMs);
    // A wait of 60 hours runs as two pieces of 24 hours and a last one of 12.
    while (real > piece) {
        if (cv.wait_for(lock, piece, ready))
            return true;
        real -= piece;
    }
    return cv.wait_for(lock, real, ready);
}

void RealSleep(nanoseconds real) {
    const nanoseconds piece = milliseconds(kLongestRealWaitMs);
    while (real > piece) {
        std::this_thread::sleep_for(piece);
        real -= piece;
    }
    std::this_thread::sleep_for(real);
}

// Converts `ms` of scaled time to real time without overflowing nanoseconds.
nanoseconds ScaledToReal(std::uint64_t ms, double scale) {
    const double ns = static_cast<double>(ms) * 1e6 / scale;
    // The full maximum rounds up to 2^63 as a double, which no longer fits the cast back; half of
    // it does, and still allows about 146 years.
    constexpr double kMax = static_cast<double>(std::numeric_limits<nanoseconds::rep>::max() / 2);
    return nanoseconds(static_cast<nanoseconds::rep>(std::min(ns, kMax)));
}

std::unique_ptr<Clock> MakeClockFromEnvironment() {
    const char* text = std::getenv("NETUI_TIME_SCALE");
    if (text == nullptr || *text == '\0')
        return std::make_unique<SystemClock>();
    char* end = nullptr;
    // strtod reports an out-of-range number through errno and does not clear it on success, so an
    // old value would look like a failure.
    errno = 0;
    const double scale = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(scale) || scale <= 0) {
        ReportProblem(std::string("NETUI_TIME_SCALE is not a positive number, real time is used: ") + text);
        return std::make_unique<SystemClock>();
    }
    if (scale == 1.0)
        return std::make_unique<SystemClock>();
    return std::make_unique<ScaledClock>(scale);
}

Clock& EnvironmentClock() {
    // The environment is read once, so a later change of the variable has no effect.
    static const std::unique_ptr<Clock> clock = MakeClockFromEnvironment();  // thread-safe start
    return *clock;
}

std::atomic<Clock*> g_installed{nullptr};

}  // namespace

// --- SystemClock

std::uint64_t SystemClock::NowMs() {
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(std::uint64_t ms) {
    RealSleep(ToRealTime(ms));
}

bool SystemClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                          const std::function<bool()>& ready) {
    return RealWait(lock, cv, ToRealTime(ms), ready);
}

nanoseconds SystemClock::ToRealTime(std::uint64_t ms) {
    return ScaledToReal(ms, 1.0);
}

// --- ScaledClock

ScaledClock::ScaledClock(double scale)
    : m_scale(std::isfinite(scale) && scale > 0 ? scale : 1.0), m_start(steady_clock::now()) {}

std::uint64_t ScaledClock::NowMs() {
    // Keeps fractions of a millisecond until after the scaling: 12.5 ms at scale 100 gives 1250,
    // not 1200.
    const double realMs = std::chrono::duration<double, std::milli>(steady_clock::now() - m_start).count();
    return static_cast<std::uint64_t>(realMs * m_scale);
}

void ScaledClock::SleepMs(std::uint64_t ms) {
    RealSleep(ToRealTime(ms));
}

bool ScaledClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                          const std::function<bool()>& ready) {
    return RealWait(lock, cv, ToRealTime(ms), ready);
}

nanoseconds ScaledClock::ToRealTime(std::uint64_t ms) {
    return ScaledToReal(ms, m_scale);
}

// --- ManualClock

namespace {
// How often a manual-clock waiter re-checks on its own, in real time (see the header).
constexpr milliseconds kManualRecheck{5};
}  // namespace

ManualClock::ManualClock(std::uint64_t startMs) : m_now(startMs) {}

ManualClock::~ManualClock() = default;

// Takes only m_mutex, not the callers' own mutexes, so a notify can fall between a waiter's check
// and its wait; the timed re-check in WaitFor covers that gap.
void ManualClock::Advance(std::uint64_t ms) {
    std::lock_guard guard(m_mutex);
    m_now = SaturatingAdd(m_now, ms);
    m_advanced.notify_all();
    // Notified under m_mutex: a waiter unregisters under it too, so its variable still exists.
    for (std::condition_variable* cv : m_waiters) cv->notify_all();
}

std::size_t ManualClock::Waiters() {
    std::lock_guard guard(m_mutex);
    return m_sleepers + m_waiters.size();
}

std::uint64_t ManualClock::NowMs() {
    std::lock_guard guard(m_mutex);
    return m_now;
}

void ManualClock::SleepMs(std::uint64_t ms) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t deadline = SaturatingAdd(m_now, ms);
    // Counted under the same lock that fixed the deadline, so once Waiters() shows this thread, a
    // later Advance counts in full towards its sleep.
    ++m_sleepers;
    m_advanced.wait(lock, [&] { return m_now >= deadline; });
    --m_sleepers;
}

bool ManualClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                          const std::function<bool()>& ready) {
    if (ready())
        return true;
    std::list<std::condition_variable*>::iterator self;
    std::uint64_t deadline = 0;
    {
        std::lock_guard guard(m_mutex);
        deadline = SaturatingAdd(m_now, ms);
        // Keeps the list position rather than the pointer: several threads may wait on the same
        // variable, and each must remove just its own entry.
        self = m_waiters.insert(m_waiters.end(), &cv);
    }
    bool result = false;
    for (;;) {
        // Tested before the deadline, so a condition that holds when time runs out still returns
        // true.
        if (ready()) {
            result = true;
            break;
        }
        if (NowMs() >= deadline)
            break;
        // Gives up the caller's lock while waiting. m_mutex must not be held in this loop, since
        // NowMs locks it.
        cv.wait_for(lock, kManualRecheck);
    }
    std::lock_guard guard(m_mutex);
    m_waiters.erase(self);
    return result;
}

nanoseconds ManualClock::ToRealTime(std::uint64_t ms) {
    return std::min<nanoseconds>(milliseconds(ms), kManualRecheck);
}

// --- the process-wide clock

Clock& CurrentClock() {
    // Pairs with the release store in SetClock, so a thread that sees the new pointer also sees
    // the clock's finished construction.
    Clock* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : EnvironmentClock();
}

void SetClock(Clock* clock) {
    g_installed.store(clock, std::memory_order_release);
}

std::uint64_t GetTickCount64() {
    return CurrentClock().NowMs();
}

std::uint32_t GetTickCount() {
    return static_cast<std::uint32_t>(CurrentClock().NowMs());
}

void Sleep(std::uint32_t ms) {
    CurrentClock().SleepMs(ms);
}

}  // namespace plat
