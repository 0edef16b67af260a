// The one clock that every wait, sleep and timer of the programs goes through.
//
// Three clocks exist: the system clock (real time), a scaled clock for end-to-end runs (a scale of
// 100 makes a 90-second check last 0.9 s of real time) and a manual clock for unit tests, whose time
// moves only when the test calls Advance(). The current clock is process-wide; the environment
// variable NETUI_TIME_SCALE (a positive number) selects a scaled clock at first use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds of this clock's time since an arbitrary start (GetTickCount64).
    virtual std::uint64_t NowMs() = 0;

    // Blocks the calling thread for `ms` of this clock's time.
    virtual void SleepMs(std::uint64_t ms) = 0;

    // Waits on `cv` (with `lock` held on entry and exit) until `ready()` holds or `ms` of this
    // clock's time have passed. Returns ready(). Spurious wake-ups are absorbed.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                         const std::function<bool()>& ready) = 0;

    // The real-time length of `ms` of this clock's time, for waits that cannot go through WaitFor
    // (for example a wait inside another process's shared event). A manual clock answers a short
    // real-time slice; callers loop and re-check NowMs() against their deadline.
    virtual std::chrono::nanoseconds ToRealTime(std::uint64_t ms) = 0;
};

// Real time: the steady (monotonic) clock, milliseconds since boot like GetTickCount64.
class SystemClock final : public Clock {
public:
    std::uint64_t NowMs() override;
    void SleepMs(std::uint64_t ms) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                 const std::function<bool()>& ready) override;
    std::chrono::nanoseconds ToRealTime(std::uint64_t ms) override;
};

// Real time multiplied by `scale` (> 0): with 100, one real millisecond counts as 100 ms.
// Time starts at 0 when the clock is made.
class ScaledClock final : public Clock {
public:
    // A scale that is not a positive finite number is taken as 1.
    explicit ScaledClock(double scale);
    double Scale() const { return m_scale; }

    std::uint64_t NowMs() override;
    void SleepMs(std::uint64_t ms) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                 const std::function<bool()>& ready) override;
    std::chrono::nanoseconds ToRealTime(std::uint64_t ms) override;

private:
    double m_scale;
    std::chrono::steady_clock::time_point m_start;
};

// A clock for unit tests: time stands still until Advance() moves it. Sleeps and waits block
// until the clock has been advanced past their deadline (or, for WaitFor, until ready() holds).
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t startMs = 0);
    ~ManualClock() override;

    // Moves time forward by `ms` and wakes every sleeper and waiter so they re-check.
    void Advance(std::uint64_t ms);
    // Number of threads currently blocked in SleepMs or WaitFor (lets a test advance only once
    // the code under test has started waiting).
    std::size_t Waiters();

    std::uint64_t NowMs() override;
    void SleepMs(std::uint64_t ms) override;
    // A notify of `cv` that arrives while the waiter is between its checks is caught by a short
    // real-time re-check (a few milliseconds), so no wake-up is lost for good.
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t ms,
                 const std::function<bool()>& ready) override;
    std::chrono::nanoseconds ToRealTime(std::uint64_t ms) override;

private:
    std::mutex m_mutex;                  // guards everything below
    std::condition_variable m_advanced;  // sleepers wait here
    std::uint64_t m_now;
    std::size_t m_sleepers = 0;
    std::list<std::condition_variable*> m_waiters;  // callers' variables, woken on Advance
};

// The process-wide clock. Never null.
Clock& CurrentClock();

// Installs `clock` as the current clock (not owned; must outlive its use). nullptr restores the
// clock chosen from the environment (system or scaled).
void SetClock(Clock* clock);

// Shorthands on the current clock, named as the Windows calls they replace.
std::uint64_t GetTickCount64();
std::uint32_t GetTickCount();  // low 32 bits, wraps like the Windows call
void Sleep(std::uint32_t ms);

}  // namespace plat
