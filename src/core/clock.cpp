// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace veridane {

namespace {

// Measures time from its own construction, not from the wall clock, so now_ms() values are only
// meaningful against each other.
class SystemClock final : public Clock
{
public:
    SystemClock() { m_elapsed.start(); }

    qint64 now_ms() const override { return m_elapsed.elapsed(); }

    // A negative delay is clamped to 0. With a context, Qt drops the work if the context is
    // destroyed before the delay ends; without one, the work always runs.
    void call_after(int ms, const QObject *context, std::function<void()> work) override
    {
        // Precise: the waits are a few tens of milliseconds, and a coarse timer may be 5 % late.
        if (context)
            QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, context, std::move(work));
        else
            QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, std::move(work));
    }

private:
    QElapsedTimer m_elapsed;
};

// A function-local static: the clock is built, and starts counting, on the first call.
SystemClock &system_clock()
{
    static SystemClock clock;
    return clock;
}

// Not owned. install() stores the pointer as given, and current() falls back to the system clock
// while it is null.
Clock *g_installed = nullptr;

} // namespace

Clock &Clock::current()
{
    return g_installed ? *g_installed : system_clock();
}

void Clock::install(Clock *clock)
{
    g_installed = clock;
}

ClockTimer::ClockTimer(std::function<void()> expiry) : m_expiry(std::move(expiry)) {}

ClockTimer::~ClockTimer()
{
    stop();
}

// Every start replaces the token and releases the old one, so a callback from an earlier start
// fails its lock and returns. For example, start(100) then start(50) runs the expiry once, at 50
// ms. The lambda touches this only after the lock succeeds, which the destructor's stop() relies
// on.
void ClockTimer::start(int ms)
{
    m_interval = ms;
    m_armed = std::make_shared<bool>(true);
    Clock::current().call_after(ms, nullptr, [this, armed = std::weak_ptr<bool>(m_armed)] {
        const std::shared_ptr<bool> still = armed.lock();
        if (!still || still != m_armed)
            return;
        // Cleared before the expiry runs, so isActive() is false inside it and the expiry may
        // start the timer again.
        m_armed.reset();
        if (m_expiry)
            m_expiry();
    });
}

void ClockTimer::stop()
{
    m_armed.reset();
}

} // namespace veridane
