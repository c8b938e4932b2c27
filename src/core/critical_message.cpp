// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/critical_message.h"

#include <QLoggingCategory>

namespace veridane {

Q_LOGGING_CATEGORY(lcCriticalMessage, "veridane.core.critical_message")

namespace {

void log_critical_message(const QString &title, const QString &text)
{
    qCCritical(lcCriticalMessage).noquote() << title << ":" << text;
}

CriticalMessageHandler &current_handler()
{
    static CriticalMessageHandler handler = log_critical_message;
    return handler;
}

} // namespace

CriticalMessageHandler set_critical_message_handler(CriticalMessageHandler handler)
{
    CriticalMessageHandler previous = std::move(current_handler());
    current_handler() = handler ? std::move(handler) : CriticalMessageHandler(log_critical_message);
    return previous;
}

void show_critical_message(const QString &title, const QString &text)
{
    // Copied so a handler that installs another handler does not destroy itself mid-call.
    const CriticalMessageHandler handler = current_handler();
    handler(title, text);
}

} // namespace veridane
