// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the projection's scripture at the preview's scroll position: at once after a manual
// scroll, and from a 16 ms timer while the preview scrolls by itself. The projection never
// scrolls on its own; it follows.

#include <QObject>
#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <optional>

namespace veridane {

class ExtensionWindow;
class ScriptureDisplay;

class ScrollMirror : public QObject
{
public:
    // projection: the projection window, null until it is made.
    ScrollMirror(ScriptureDisplay &preview, std::function<ExtensionWindow *()> projection, QObject *parent = nullptr);

    // The timer runs while the projection shows scripture; it stops otherwise.
    void follow(bool on);
    void stop() { m_timer.stop(); }
    // Mirrors the position now; value is a scroll change of the preview (absent: the timer's
    // tick or a caller that changed the layout).
    void sync(std::optional<int> value = std::nullopt);
    QTimer *timer() { return &m_timer; }

    // Nothing is mirrored while the returned guard lives: the preview is taking a new passage
    // that the projection does not show yet, and mirroring it would make the projection jump.
    [[nodiscard]] auto hold()
    {
        m_guard = true;
        return qScopeGuard([this] { m_guard = false; });
    }

private:
    ExtensionWindow *projection_following() const;

    ScriptureDisplay &m_preview;
    std::function<ExtensionWindow *()> m_projection;
    bool m_guard = false;
    QTimer m_timer;
};

} // namespace veridane
