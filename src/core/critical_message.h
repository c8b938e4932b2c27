// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How core code raises a critical message box without linking QtWidgets. The application
// installs a message-box handler at start-up; tests install a recording one. Until then the
// message only goes to the log.

#include <QString>

#include <functional>

namespace veridane {

using CriticalMessageHandler = std::function<void(const QString &title, const QString &text)>;

// Installs the handler (an empty one restores the logging default) and returns the previous
// one, so a test can put it back.
CriticalMessageHandler set_critical_message_handler(CriticalMessageHandler handler);

// Shows a critical message without a parent window; returns when the handler returns.
void show_critical_message(const QString &title, const QString &text);

} // namespace veridane
