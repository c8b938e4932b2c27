// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Time that a test moves: while one exists, the presentation's delayed work waits on it and every
// animation of the process (entrances, page transitions, channel fades) follows it, so that a
// test says how much time passes instead of waiting for a loaded machine.

#include "core/clock.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace veridane::test {

class ManualAnimationDriver;

class ManualClock final : public Clock
{
public:
    // Installs itself and its animation driver; the destructor puts the system's back.
    ManualClock();
    ~ManualClock() override;

    qint64 now_ms() const override { return m_now; }
    void call_after(int ms, const QObject *context, std::function<void()> work) override;

    // Moves time on by ms in frames of at most 16 ms: what falls due runs at its time, events
    // posted on the way are delivered, animations draw each frame.
    void advance(int ms);
    // Delivers posted events and runs what is due now, without moving time.
    void settle() { advance(0); }
    // Delayed work not yet run.
    int pending() const;

private:
    struct Entry
    {
        qint64 due = 0;
        quint64 order = 0;
        bool has_context = false;
        QPointer<const QObject> context;
        std::function<void()> work;
    };
    bool run_next_due(qint64 until);
    void move_to(qint64 time);

    qint64 m_now = 0;
    quint64 m_order = 0;
    std::vector<Entry> m_queue;
    std::unique_ptr<ManualAnimationDriver> m_driver;
};

} // namespace veridane::test
