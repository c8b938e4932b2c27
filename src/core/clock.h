// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The time a running presentation's delayed work is measured against: the controller's
// automatic steps, the session's rebuilds and mirrors, the stage's forced refresh. The program
// runs on the system clock; a test installs a clock of its own and moves time itself.

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace veridane {

class Clock
{
public:
    virtual ~Clock() = default;

    virtual qint64 now_ms() const = 0;
    // Runs work ms later (0: on the next turn of the event loop), unless context is gone by then.
    virtual void call_after(int ms, const QObject *context, std::function<void()> work) = 0;

    // The clock installed for this process: the system clock unless a test installed another.
    static Clock &current();
    // nullptr returns to the system clock.
    static void install(Clock *clock);
};

// A single-shot timer on the current clock. Starting it again restarts it; stopping it (or
// destroying it) cancels the pending expiry.
class ClockTimer
{
public:
    explicit ClockTimer(std::function<void()> expiry = {});
    ~ClockTimer();
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void set_expiry(std::function<void()> expiry) { m_expiry = std::move(expiry); }
    void set_interval(int ms) { m_interval = ms; }
    void start(int ms);
    void start() { start(m_interval); }
    void stop();
    bool isActive() const { return m_armed != nullptr; }
    int interval() const { return m_interval; }

private:
    std::function<void()> m_expiry;
    int m_interval = 0;
    // The pending expiry holds a weak reference; stopping drops the strong one.
    std::shared_ptr<bool> m_armed;
};

} // namespace veridane
