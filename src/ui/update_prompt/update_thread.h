// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A worker thread of the updater, carrying the cancel flag of the work it runs so that a
// shutdown can ask that work to stop before waiting for the thread.

#include "core/updater/cancel_event.h"

#include <QThread>

namespace veridane {

class UpdateThread : public QThread
{
    Q_OBJECT
public:
    explicit UpdateThread(CancelEventPtr cancel, QObject *parent = nullptr);

    const CancelEventPtr &cancel_event() const { return m_cancel; }

private:
    CancelEventPtr m_cancel;
};

inline constexpr int DEFAULT_THREAD_STOP_MS = 8000;
inline constexpr int UPDATE_THREAD_STOP_MS = 3000;

enum class ThreadStop {
    NotRunning,
    Stopped,     // its event loop ended within the limit
    Terminated,  // forced after the limit, then waited for 1000 ms
};

// Asks the thread to end its event loop and waits up to timeout_ms; a thread still running after
// that is terminated.
ThreadStop stop_thread(QThread *thread, int timeout_ms = DEFAULT_THREAD_STOP_MS);

} // namespace veridane
