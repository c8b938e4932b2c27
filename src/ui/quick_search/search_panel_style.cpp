// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quick_search/search_panel_style.h"

#include "ui/themes/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace veridane {

// Looks up the token table for this theme name, then builds the same rules as the table overload.
QString search_panel_style(const QString &name)
{
    return search_panel_style(theme_tokens(name));
}

// Builds one block of rules for each object name the pop-up uses: the panel, the input, the hint
// label and the candidate list with its item, hover and selected states.
QString search_panel_style(const QVariantMap &tokens)
{
    // A key missing from the table reads as an empty string, so that property is left with a blank
    // value in the generated rule.
    const auto t = [&tokens](const char *key) { return tokens.value(QLatin1String(key)).toString(); };
    // The larger radius rounds the panel itself; the medium one rounds the input and each
    // candidate row.
    const QString lg = QString::number(RADIUS.lg);
    const QString md = QString::number(RADIUS.md);
    // On focus the input's border grows from 1px to 2px, so its side padding drops from 16px to
    // 15px; the text therefore stays in the same place.
    return u"QWidget#searchPanel { background: "_s + t("surface_raised") + u"; border: 1px solid "_s + t("border")
           + u"; border-radius: "_s + lg + u"px; }\n"_s
           + u"QLineEdit#searchInput { background: "_s + t("control") + u"; color: "_s + t("text")
           + u"; border: 1px solid "_s + t("border") + u"; border-radius: "_s + md
           + u"px; padding: 0 16px; font-size: 15px; min-height: 48px; selection-background-color: "_s
           + t("accent") + u"; selection-color: #FFFFFF; }\n"_s
           + u"QLineEdit#searchInput:focus { border: 2px solid "_s + t("focus_ring") + u"; padding: 0 15px; }\n"_s
           + u"QLabel#searchHint { background: transparent; color: "_s + t("text_muted")
           + u"; border: none; padding: 6px 4px 2px 4px; font-size: 12px; }\n"_s
           + u"QListWidget#searchCandidates { background: transparent; color: "_s + t("text")
           + u"; border: none; padding: 6px 0 0 0; outline: none; }\n"_s
           + u"QListWidget#searchCandidates::item { background: "_s + t("control") + u"; color: "_s + t("text")
           + u"; border: 1px solid "_s + t("border") + u"; border-radius: "_s + md
           + u"px; padding: 8px 14px; min-height: 28px; margin: 2px 0; }\n"_s
           + u"QListWidget#searchCandidates::item:hover { background: "_s + t("control_hover")
           + u"; border-color: "_s + t("border_strong") + u"; }\n"_s
           + u"QListWidget#searchCandidates::item:selected { background: "_s + t("accent_soft") + u"; color: "_s
           + t("accent_text") + u"; border: 1px solid "_s + t("accent") + u"; }\n"_s;
}

} // namespace veridane
