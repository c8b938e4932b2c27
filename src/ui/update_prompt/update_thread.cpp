// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_thread.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdateThread, "veridane.ui.update_prompt.thread")

namespace veridane {

UpdateThread::UpdateThread(CancelEventPtr cancel, QObject *parent)
    : QThread(parent), m_cancel(cancel ? std::move(cancel) : std::make_shared<CancelEvent>())
{
}

ThreadStop stop_thread(QThread *thread, int timeout_ms)
{
    if (!thread || !thread->isRunning())
        return ThreadStop::NotRunning;
    thread->quit();
    if (thread->wait(QDeadlineTimer(timeout_ms)))
        return ThreadStop::Stopped;
    // Last resort only: the work polls its cancel flag every few tens of milliseconds.
    qCWarning(lcUpdateThread) << "thread did not stop within" << timeout_ms << "ms; terminating";
    thread->terminate();
    thread->wait(QDeadlineTimer(1000));
    return ThreadStop::Terminated;
}

} // namespace veridane
