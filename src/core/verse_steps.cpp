// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verse_steps.h"

#include "core/bible_database.h"

#include <utility>

namespace veridane {

namespace {

// The logical verse a physical verse belongs to, from the label the database gives it.
std::pair<int, int> unit_containing(BibleDatabase &db, const QString &book, int chapter, int verse)
{
    // Only the first part of the display info is read. "16-17" gives (16, 17) and "18" gives (18,
    // 18); a label that reads as neither falls back to the verse alone.
    const QString label = db.get_verse_display_info(book, chapter, verse).first.trimmed();
    const qsizetype dash = label.indexOf(u'-');
    bool ok_a = false;
    bool ok_b = false;
    if (dash > 0) {
        const int a = label.left(dash).toInt(&ok_a);
        const int b = label.mid(dash + 1).toInt(&ok_b);
        if (ok_a && ok_b)
            return {a, b};
    }
    const int n = label.toInt(&ok_a);
    if (ok_a)
        return {n, n};
    return {verse, verse};
}

} // namespace

std::optional<ScriptureSelection> step_passage(BibleDatabase &db, const ScriptureSelection &selection, VerseStep step)
{
    if (!selection.is_simple())
        return std::nullopt;
    const VerseSpan span = selection.spans().first();
    const QString book = selection.book();
    const int chapter = span.chapter();
    const auto unit = [&](int verse) { return unit_containing(db, book, chapter, verse); };
    const auto range = [&](int start, int end) { return ScriptureSelection::single_chapter(book, chapter, start, end); };

    switch (step) {
    case VerseStep::GrowEnd: {
        // The span's end is first widened to its whole unit. With 16 labelled "16-17", span 14–16
        // checks that verse 18 exists, then ends at the first verse of 18's unit.
        const int end = unit(span.end()).second;
        if (end + 1 > db.get_verse_count(book, chapter))
            return std::nullopt;
        return range(span.start(), unit(end + 1).first);
    }
    case VerseStep::ShrinkEnd: {
        // With 16–17 merged, span 14–17 gives s = 16, and the new end is the last verse of 15's
        // unit, 15. A span of one unit is instead replaced below by the previous unit, and nothing
        // happens at the chapter's first unit.
        const int s = unit(span.end()).first;
        if (s > span.start()) {
            const int new_end = unit(s - 1).second;
            if (new_end < span.start())
                return std::nullopt;
            return range(span.start(), new_end);
        }
        if (s - 1 < 1)
            return std::nullopt;
        const auto [ps, pe] = unit(s - 1);
        return range(ps, pe);
    }
    case VerseStep::GrowStart: {
        const int s = unit(span.start()).first;
        if (s - 1 < 1)
            return std::nullopt;
        return range(unit(s - 1).first, span.end());
    }
    case VerseStep::ShrinkStart: {
        // e is the last verse of the first unit; when it reaches the span's end, dropping that
        // unit would leave nothing.
        const int e = unit(span.start()).second;
        if (e >= span.end())
            return std::nullopt;
        const int new_start = unit(e + 1).first;
        if (new_start > span.end())
            return std::nullopt;
        return range(new_start, span.end());
    }
    }
    // Reached only for a value outside the enum's named cases.
    return std::nullopt;
}

} // namespace veridane
