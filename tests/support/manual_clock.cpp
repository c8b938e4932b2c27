// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/manual_clock.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <algorithm>

namespace veridane::test {

// Drives test time. ManualClock installs itself as the Clock and a ManualAnimationDriver as Qt's
// animation driver, and keeps delayed work in a queue ordered by due time, then by insertion
// number. advance() moves time in frames of at most 16 ms, running due work and delivering posted
// events at each step. Because the driver reports the clock's time as elapsed time, Qt animations
// move only when the test moves time.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    void set_time(qint64 ms)
    {
        m_elapsed = ms;
        if (isRunning())
            advance();
    }
    qint64 elapsed() const override { return m_elapsed; }
    void advance() override { advanceAnimation(); }

private:
    qint64 m_elapsed = 0;
};

namespace {

constexpr int FRAME_MS = 16;

void deliver_posted_events()
{
    // Twice: a deferred deletion or a posted event may post another.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

ManualClock::ManualClock() : m_driver(std::make_unique<ManualAnimationDriver>())
{
    Clock::install(this);
    m_driver->install();
}

ManualClock::~ManualClock()
{
    m_driver->uninstall();
    Clock::install(nullptr);
}

void ManualClock::call_after(int ms, const QObject *context, std::function<void()> work)
{
    Entry entry;
    // A negative delay counts as zero, so work queued with -5 falls due at the current time.
    entry.due = m_now + std::max(0, ms);
    // The insertion counter breaks ties: two entries due at the same ms run in the order
    // call_after received them.
    entry.order = m_order++;
    entry.has_context = context != nullptr;
    entry.context = context;
    entry.work = std::move(work);
    m_queue.push_back(std::move(entry));
}

int ManualClock::pending() const
{
    return int(m_queue.size());
}

bool ManualClock::run_next_due(qint64 until)
{
    const auto next = std::min_element(m_queue.begin(), m_queue.end(), [](const Entry &a, const Entry &b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == m_queue.end() || next->due > until)
        return false;
    Entry entry = std::move(*next);
    m_queue.erase(next);
    move_to(entry.due);
    // Work given a context runs only while that object exists, because the QPointer becomes null
    // once it is destroyed; work without a context runs in every case.
    if (!entry.has_context || entry.context)
        entry.work();
    deliver_posted_events();
    return true;
}

void ManualClock::move_to(qint64 time)
{
    // Animations are drawn frame by frame on the way, as the screen would show them.
    while (m_now < time) {
        m_now = std::min(time, m_now + FRAME_MS);
        m_driver->set_time(m_now);
    }
    // Calling again at the target lets running animations draw even when no time passed, as in
    // settle().
    m_driver->set_time(m_now);
}

void ManualClock::advance(int ms)
{
    const qint64 target = m_now + std::max(0, ms);
    deliver_posted_events();
    for (;;) {
        while (run_next_due(m_now)) {
        }
        if (m_now >= target)
            break;
        // The next frame or the next due work, whichever comes first.
        qint64 next = std::min(target, m_now + FRAME_MS);
        // Due times already past are clamped to now, so a step never moves time backwards.
        for (const Entry &entry : m_queue)
            next = std::min(next, std::max(entry.due, m_now));
        move_to(next);
        deliver_posted_events();
    }
    deliver_posted_events();
    // Events delivered just above may queue zero-delay work; it runs here before advance returns.
    while (run_next_due(m_now)) {
    }
}

} // namespace veridane::test
