// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Read-only access to the scripture database: schema discovery, the book index with its codes,
// and logical verses (merged verses returned as one unit with a range label).

#include "core/paths.h"
#include "core/scripture_selection.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

struct sqlite3;

namespace veridane {

class VerseTextIndexSlot;

struct BookMeta
{
    QVariant id; // null when the books table has no id column or the value is null
    QString short_name;
    QString pinyin;
    std::optional<int> chapter_count;
};

struct LogicalVerse
{
    QString label;
    QString text;
    int start = 0;
    int end = 0;
    friend bool operator==(const LogicalVerse &, const LogicalVerse &) = default;
};

struct VerseRow
{
    int chapter = 0;
    QString label;
    QString text;
    QStringList titles;
    // The same verse in the second translation, when one is shown (SecondTranslation::attach).
    QString second_text{};
    friend bool operator==(const VerseRow &, const VerseRow &) = default;
};

using BookPair = std::pair<QString, QString>; // (full name, abbreviation)
using VersePair = std::pair<QString, QString>; // (label, text)

class BibleDatabase
{
public:
    // Throws FileNotFoundError or RuntimeError with the operator-facing message.
    explicit BibleDatabase(const QString &path = paths::database_path());
    ~BibleDatabase();
    BibleDatabase(const BibleDatabase &) = delete;
    BibleDatabase &operator=(const BibleDatabase &) = delete;

    void close();
    void clear_caches();

    QList<BookPair> get_books(const QString &category = QStringLiteral("all")) const;
    int get_chapter_count(const QString &book);
    int get_verse_count(const QString &book, int chapter);
    QList<LogicalVerse> get_logical_verses(const QString &book, int chapter, std::optional<int> start = {},
                                           std::optional<int> end = {});
    QList<VersePair> get_verses(const QString &book, int chapter, std::optional<int> start = {},
                                std::optional<int> end = {});
    VersePair get_verse_display_info(const QString &book, int chapter, const QVariant &verse);
    QList<VerseRow> get_selection_verses(const ScriptureSelection &selection);
    QMap<int, QStringList> get_chapter_titles(const QString &book, int chapter);

    QStringList search_books(const QString &query) const;
    std::optional<QString> find_book(const QString &query) const;

    QString _short_name(const QString &book) const;
    static QString _quote(const QString &name);
    static QString clean_heading(const QString &text);
    static QString normalize_code(const QString &code);
    static bool is_placeholder(const QString &text);

    // Discovered schema and the book index; fixed after construction.
    sqlite3 *conn() const { return m_conn; }
    const QString &path() const { return m_path; }
    const QString &verse_table() const { return m_verse_table; }
    const QString &book_col() const { return m_book_col; }
    const QString &chapter_col() const { return m_chapter_col; }
    const QString &verse_col() const { return m_verse_col; }
    const QString &text_col() const { return m_text_col; }
    const std::optional<QString> &titles_table() const { return m_titles_table; }
    const QHash<QString, QString> &title_columns() const { return m_title_columns; }
    const QStringList &book_names() const { return m_book_names; }
    const QHash<QString, BookMeta> &book_meta() const { return m_book_meta; }
    const QHash<QString, QString> &book_codes() const { return m_book_codes; }
    // The optional Info table of a translation database (name, abbreviation, language,
    // copyright, …): key to value; empty for a database without one.
    const QHash<QString, QString> &info() const { return m_info; }
    static const QList<BookPair> &short_names();

    // The verse texts held in memory for the full-text search (see scripture_search.h).
    VerseTextIndexSlot &verse_text_index() { return *m_verse_text_index; }

    // The value that identifies the book in the verse and headings tables (id, else full name).
    QVariant stored_key(const QString &book) const;

private:
    struct ChapterVerses
    {
        QList<LogicalVerse> verses;
        int max_verse = 0;
    };
    using ChapterKey = std::pair<QString, int>;

    void apply_pragmas();
    void inspect();
    void build_book_index(const std::optional<QString> &books_table);
    void read_info(const QString &table);
    const ChapterVerses &chapter_verses(const QString &book, int chapter);
    const QMap<int, QStringList> &chapter_titles(const QString &book, int chapter);

    QString m_path;
    sqlite3 *m_conn = nullptr;
    QString m_verse_table, m_book_col, m_chapter_col, m_verse_col, m_text_col;
    bool m_chapter_is_integer = false; // lets chapter lookups use the index instead of a cast
    std::optional<QString> m_titles_table;
    QHash<QString, QString> m_title_columns;
    QStringList m_book_names;
    QHash<QString, BookMeta> m_book_meta;
    QHash<QString, QString> m_book_codes;
    QHash<QString, QString> m_info;
    QHash<QString, QVariant> m_stored_keys;
    QHash<ChapterKey, ChapterVerses> m_verse_cache;
    ChapterVerses m_uncached; // the last chapter read with an error; not kept in the cache
    QHash<ChapterKey, QMap<int, QStringList>> m_title_cache;
    std::unique_ptr<VerseTextIndexSlot> m_verse_text_index;
};

} // namespace veridane
