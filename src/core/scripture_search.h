// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The full-text search over the verse text: typed words become SQL LIKE patterns (all must
// match), optionally narrowed to a set of books, answered one page at a time with the total.

#include "core/scripture_selection.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace veridane {

class BibleDatabase;
struct VerseTableSource;

// The characters of a phrase in order, anything between them.
inline const QString MODE_GAP = QStringLiteral("gap");
// The phrase exactly as typed.
inline const QString MODE_CONTIGUOUS = QStringLiteral("contiguous");

// One verse found.
struct SearchResult
{
    QString book;       // full book name (or the raw stored value when it names no known book)
    QString short_name; // the database's abbreviation of the book
    int chapter = 1;
    int verse = 1;       // the physical verse of the matching row
    QString verse_label; // the logical verse holding it: "29" or "29-30"
    QString text;        // the logical verse's text; the raw row text when that is empty
    friend bool operator==(const SearchResult &, const SearchResult &) = default;
};

// (total number of matching rows, the records of the requested page)
using SearchPage = std::pair<int, QList<SearchResult>>;

// The trimmed query split at whitespace, "，", "," and "、"; "%" and "_" removed; empties dropped.
QStringList split_search_terms(const QString &text);
// All terms joined; empty means nothing to search. Its characters are the ones to highlight.
QString normalize_search_query(const QString &text);
// Every character (code point) of normalize_search_query, in order: the panel marks each one.
QStringList search_highlight_characters(const QString &text);
// "%爱%永%不%止%息%" for 爱永不止息; "" when nothing is left.
QString gap_like_pattern(const QString &term);
// "%爱永不止息%"; "" when nothing is left.
QString contiguous_like_pattern(const QString &term);
// The contiguous pattern for MODE_CONTIGUOUS, the gap pattern for any other mode.
QString search_pattern(const QString &term, const QString &mode);

// Runs the count and one page (ordered by rowid). An empty book list means every book; an
// unknown book matches nothing. A text read by words (reads_by_words) is searched for its
// phrases as verse_words.h says; every other text as below. Throws RuntimeError with the engine's message on a database
// failure; a query with nothing to search gives (0, {}) without touching the database.
// Answered from the verse texts held in memory (built here on first use unless
// prepare_scripture_search started them earlier); while they are still being read on the
// worker, or when they could not be read, by search_scripture_by_like.
SearchPage search_scripture(BibleDatabase &db, const QString &query, const QStringList &books = {},
                            int limit = 10, int offset = 0, const QString &mode = MODE_GAP);
// The same search as SQL LIKE scans of the verse table (a count, then the page): slower, and the
// reference that the in-memory answer must equal.
SearchPage search_scripture_by_like(BibleDatabase &db, const QString &query, const QStringList &books = {},
                                    int limit = 10, int offset = 0, const QString &mode = MODE_GAP);
// Starts reading the verse texts into memory on a worker thread, so that the first search needs
// no wait. Call once start-up is over; later calls do nothing.
void prepare_scripture_search(BibleDatabase &db);
// What reading the verse texts needs to know of the database.
VerseTableSource verse_table_source(const BibleDatabase &db);

// Whether the database's text is searched word by word (verse_words.h): a translation whose
// Info table names a language written with spaces between words. The Chinese text (no Info
// table) and other translations are searched character by character.
bool reads_by_words(const BibleDatabase &db);
// search_scripture for such a text, without the verse texts held in memory: each row the SQL
// engine finds with every word of the query (LIKE, as a first sieve) is read word by word. Slower;
// the reference that the in-memory answer must equal.
SearchPage search_words_by_scan(BibleDatabase &db, const QString &query, const QStringList &books = {},
                                int limit = 10, int offset = 0, const QString &mode = MODE_GAP);

// The single-verse passage a result points at (the first verse of a merged label), clamped
// into its chapter; absent when the chapter has no verses.
std::optional<ScriptureSelection> result_selection(BibleDatabase &db, const SearchResult &result);

} // namespace veridane

Q_DECLARE_METATYPE(veridane::SearchResult)
