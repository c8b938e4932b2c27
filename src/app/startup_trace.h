// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Start-up milestones for measuring the start, off unless VERIDANE_TRACE_STARTUP is set:
// "1" prints each milestone to standard error (wall time since main, CPU time of the process),
// "exit" also ends the process right after the main window's first paint, so that timing the
// whole process times the launch up to the first frame.

class QWidget;

namespace veridane::startup_trace {

// Call first thing in main: the zero of the wall-clock column.
void begin();
bool enabled();
void mark(const char *milestone);
// Marks the first paint of window (all its widgets drawn and flushed); in "exit" mode the
// process then ends at once.
void watch_first_paint(QWidget &window);

} // namespace veridane::startup_trace
