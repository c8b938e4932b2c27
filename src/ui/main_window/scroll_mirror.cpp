// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/scroll_mirror.h"

#include "ui/display/extension_window.h"
#include "ui/display/scripture_display.h"

namespace veridane {

ScrollMirror::ScrollMirror(ScriptureDisplay &preview, std::function<ExtensionWindow *()> projection, QObject *parent)
    : QObject(parent), m_preview(preview), m_projection(std::move(projection))
{
    // 16 ms is about 60 ticks a second. A tick calls sync with no value, so the auto-scroll check
    // never skips it.
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { sync(); });
}

ExtensionWindow *ScrollMirror::projection_following() const
{
    ExtensionWindow *window = m_projection();
    // A missing, hidden or sermon-mode projection yields null, so follow stops the timer and sync
    // does nothing.
    if (!window || !window->isVisible() || window->display_mode() == u"sermon")
        return nullptr;
    return window;
}

void ScrollMirror::follow(bool on)
{
    if (on && projection_following())
        m_timer.start();
    else
        m_timer.stop();
}

void ScrollMirror::sync(std::optional<int> value)
{
    if (m_guard)
        return;
    ExtensionWindow *window = projection_following();
    if (!window)
        return;
    // While the preview auto-scrolls the timer carries the motion.
    if (value && m_preview.scroll_speed() > 0)
        return;
    // The guard is held during the copy, so any sync reached while copying returns at once.
    const auto release = hold();
    window->sync_from_main(&m_preview);
}

} // namespace veridane
