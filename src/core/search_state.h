// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the quick search box stands: which part of a reference the operator is typing now.

#include <QString>

#include <optional>

namespace veridane {

struct SearchState
{
    // "book" (pinyin letters), "chapter" (after a fixed book) or "verse" (after "{chapter}:").
    QString stage = QStringLiteral("book");
    // Full name of the book once it is fixed.
    std::optional<QString> selected_book;
    // The last step: the text ends in "{chapter}:{verse}-" or digits after it.
    bool space_mode = false;
    // Set while the widget rewrites its own box, so that its text handler ignores the change.
    bool formatting = false;
};

} // namespace veridane
