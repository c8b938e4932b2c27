// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup_trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace veridane::startup_trace {

namespace {

enum class Mode { Off, Print, Exit };

Mode g_mode = Mode::Off;
timespec g_begin{};

double ms_between(const timespec &from, const timespec &to)
{
    return double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
}

double clock_ms(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The main window's widgets are painted and the frame flushed while its native window handles
// an expose or update request; the mark follows the first such event in which the main window
// itself was painted. Watching the whole application is costly, so only tracing does it.
class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(QWidget &window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_painted = true;
            return false;
        }
        if (watched != m_window.windowHandle()
            || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest))
            return false;
        watched->event(event);
        if (m_painted) {
            mark("first paint of the main window");
            if (g_mode == Mode::Exit) {
                std::fflush(stderr);
                // Nothing after the first frame is being measured: skip the teardown too.
                std::_Exit(0);
            }
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return true;
    }

private:
    QWidget &m_window;
    bool m_painted = false;
};

} // namespace

void begin()
{
    clock_gettime(CLOCK_MONOTONIC, &g_begin);
    const char *value = std::getenv("VERIDANE_TRACE_STARTUP");
    if (!value || !*value || std::strcmp(value, "0") == 0)
        return;
    g_mode = std::strcmp(value, "exit") == 0 ? Mode::Exit : Mode::Print;
    mark("main");
}

bool enabled()
{
    return g_mode != Mode::Off;
}

void mark(const char *milestone)
{
    if (g_mode == Mode::Off)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The process's CPU time includes what the loader and static initialisers spent before main.
    std::fprintf(stderr, "veridane start: %8.1f ms  cpu %7.1f ms  %s\n", ms_between(g_begin, now),
                 clock_ms(CLOCK_PROCESS_CPUTIME_ID), milestone);
}

void watch_first_paint(QWidget &window)
{
    if (g_mode == Mode::Off)
        return;
    qApp->installEventFilter(new FirstPaintWatcher(window));
}

} // namespace veridane::startup_trace
