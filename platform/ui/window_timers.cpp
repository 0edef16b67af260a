/*
 * Runs a window's timers as single-shot Qt timers that are checked against a deadline on the
 * layer's clock at each wake-up. An early wake-up is armed again for the rest of the time; a due
 * one sets the next deadline and then calls the handler. That handler may kill timers or destroy
 * the whole object, so a shared flag, a generation number and late deletion guard what runs after
 * it.
 */
#include "platform/ui/window_timers.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/sys/clock.h"

namespace plat {

struct WindowTimers::Timer {
    UINT periodMs = 1;
    std::uint64_t deadline = 0;
    unsigned generation = 0;
    QTimer* qt = nullptr;  // owned by m_context, deleted later (it may be the one firing)
};

WindowTimers::WindowTimers(FireFn fire)
    : m_fire(std::move(fire)),
      m_context(std::make_unique<QObject>()),
      m_alive(std::make_shared<bool>(true)) {}

WindowTimers::~WindowTimers() {
    *m_alive = false;
    KillAll();
    // Ended from inside a timer's own signal: Qt still holds the emitting timer.
    if (m_inWake)
        m_context.release()->deleteLater();
}

void WindowTimers::Set(UINT_PTR id, UINT periodMs) {
    Kill(id);
    auto t = std::make_unique<Timer>();
    t->periodMs = std::max<UINT>(periodMs, 1);
    t->deadline = CurrentClock().NowMs() + t->periodMs;
    // Tells this timer from an earlier one with the same id, whose late wake-up must not fire the
    // new one.
    t->generation = ++m_generation;
    t->qt = new QTimer(m_context.get());
    t->qt->setSingleShot(true);
    t->qt->setTimerType(t->periodMs < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    const unsigned gen = t->generation;
    QObject::connect(t->qt, &QTimer::timeout, m_context.get(), [this, id, gen] {
        // `alive` tells whether the handler ended this object.
        auto alive = m_alive;
        Wake(id, gen);
        if (*alive)
            FireDone();
    });
    Arm(*t);
    m_timers[id] = std::move(t);
}

bool WindowTimers::Kill(UINT_PTR id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    it->second->qt->stop();
    it->second->qt->deleteLater();
    m_timers.erase(it);
    return true;
}

void WindowTimers::KillAll() {
    while (!m_timers.empty()) Kill(m_timers.begin()->first);
}

void WindowTimers::Arm(Timer& t) {
    const std::uint64_t now = CurrentClock().NowMs();
    const std::uint64_t left = t.deadline > now ? t.deadline - now : 0;
    const auto real = CurrentClock().ToRealTime(left);
    // Rounds up, so 1.2 ms waits 2 ms; rounding down could wake just short of the deadline.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(real).count();
    ms = std::clamp<long long>(ms, 0, INT_MAX);
    t.qt->start(static_cast<int>(ms));
}

void WindowTimers::Wake(UINT_PTR id, unsigned generation) {
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second->generation != generation)
        return;
    Timer& t = *it->second;
    const std::uint64_t now = CurrentClock().NowMs();
    if (now < t.deadline) {
        Arm(t);
        return;
    }
    // Counts from now, not from the old deadline: due at 100 with a period of 50 but woken at 230,
    // it is next due at 280.
    t.deadline = now + t.periodMs;
    // Armed before the handler runs, because t may no longer exist afterwards.
    Arm(t);
    m_inWake = true;
    m_fire(id);  // last: the handler may kill the timer or end the window (and this object)
}

void WindowTimers::FireDone() {
    m_inWake = false;
}

}  // namespace plat
