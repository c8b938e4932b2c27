// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick search pop-up's own stylesheet, generated from the theme tokens.

#include <QString>
#include <QVariantMap>

namespace veridane {

// Any name other than "dark" and "light" gives the dark theme.
QString search_panel_style(const QString &name = QStringLiteral("dark"));
// The same rules from a token table the caller already holds.
QString search_panel_style(const QVariantMap &tokens);

} // namespace veridane
