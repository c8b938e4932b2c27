// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the main window calls: start a check (by hand or quietly after start-up) and stop the
// updater's threads when it closes. The controller and the check thread hang off the window as
// child objects, so the window needs no members of its own for them.

class QWidget;

namespace veridane {

class UpdateController;

inline constexpr int QUIET_CHECK_DELAY_MS = 4000;

// Starts a check for the top-level window of parent. Quiet: speaks only when there is a newer
// release. Nothing happens while a check of that window is still running.
void run_update_check(QWidget *parent, bool quiet = false);

// The quiet check, delay_ms from now (the main window's deferred start-up step calls this).
void schedule_quiet_update_check(QWidget *window, int delay_ms = QUIET_CHECK_DELAY_MS);

// The controller of the top-level window of window, created and attached on first use.
UpdateController *ensure_update_controller(QWidget *window);

// Stops the download (3000 ms) and a running check thread (3000 ms) of the top-level window of
// window; their results are dropped. Safe to call when nothing runs.
void shutdown_update_threads(QWidget *window);

} // namespace veridane
