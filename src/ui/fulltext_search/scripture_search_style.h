// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The full-text search panel's own stylesheet and highlight colours, from the theme tokens.

#include <QString>

namespace veridane {

// "light" stays light; any other name counts as "dark".
QString normalize_search_theme(const QString &theme);

// Set on the panel by apply_theme; it outranks the application stylesheet inside the panel.
QString scripture_search_panel_style(const QString &theme);

struct HighlightColors
{
    QString background;
    QString text;
};
HighlightColors highlight_colors(const QString &theme);

} // namespace veridane
