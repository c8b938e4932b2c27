// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns the technical text of a failed update request (libcurl's English, an HTTP status, an
// unreadable answer) into the short Chinese sentence the operator reads. The technical text is
// for the log only.

#include <QString>

namespace veridane {

// A text that already reads as Chinese is kept; an empty one gives an empty result.
QString operator_update_message(const QString &technical);

} // namespace veridane
