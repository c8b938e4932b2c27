// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a typed reference (a book, then a chapter and verses inside that one chapter) into a
// ScriptureSelection. Holds no state; the counting functions come from the caller.

#include "core/scripture_selection.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <optional>

namespace veridane {

// The loose reading of a chapter-and-verse text: digit strings, absent parts as nullopt.
struct ReferenceParts
{
    QString chapter;
    std::optional<QString> verse;
    std::optional<QString> end;
    friend bool operator==(const ReferenceParts &, const ReferenceParts &) = default;
};

class SearchParser
{
public:
    using ExactBookFn = std::function<std::optional<QString>(const QString &letters)>;
    // Counting functions may answer 0 or nullopt when they know no count; both count as 0.
    using ChapterCountFn = std::function<std::optional<int>(const QString &book)>;
    using VerseCountFn = std::function<std::optional<int>(const QString &book, int chapter)>;

    // Trimmed, with "：" read as ":" and "．" and "。" as "."; null gives "".
    static QString normalize(const QString &value);
    static QString normalize(const QVariant &value);

    // The book comes from the fixed book (when the text begins with its name), a leading run of
    // letters that exact_book knows, the longest full name the text begins with, or else the
    // fixed book with the whole text as suffix. nullopt when no book is found or the suffix is
    // empty or invalid.
    std::optional<ScriptureSelection> parse(const QString &text, const std::optional<QString> &selected_book,
                                            const ExactBookFn &exact_book, const ChapterCountFn &chapter_count,
                                            const VerseCountFn &verse_count,
                                            const std::optional<QStringList> &book_names = std::nullopt) const;

    // "3" (whole chapter), "3:16", "3:16-" (to the chapter's last verse) or "3:16-18", with
    // ":" or "." and spaces around the separator and the hyphen. Nothing is clamped or swapped.
    std::optional<ScriptureSelection> parse_suffix(const QString &book, const QString &suffix,
                                                   const ChapterCountFn &chapter_count,
                                                   const VerseCountFn &verse_count) const;

    // What a pasted reference may hold after its book, read as the navigation panel reads its
    // ranges: every form of parse_suffix, a run across chapters ("8:35-9:5") and a list of verses
    // of one chapter ("8:28,31-32", commas of either width, "、" or ";"). Nothing is clamped.
    std::optional<ScriptureSelection> parse_pasted_suffix(const QString &book, const QString &suffix,
                                                           const ChapterCountFn &chapter_count,
                                                           const VerseCountFn &verse_count) const;

    // "3", "3:16" or "3:16-18" split into digit strings, without range checks; a text ending
    // in a hyphen gives nullopt.
    static std::optional<ReferenceParts> parse_reference(const QString &value);

    // The value of a digit string (any decimal digits), saturated at INT_MAX so that a long
    // run of digits stays out of every range instead of wrapping.
    static int number_value(QStringView digits);
    // The digit string as a plain decimal number for messages: ASCII digits, no leading zeros.
    static QString number_text(QStringView digits);
};

} // namespace veridane
