// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the database builders share: a one-line build error, a small SQLite writer, and
// publishing a finished database over the target in one step.

#include "core/canonical_books.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace veridane::tools {

// Throws veridane::RuntimeError "PATH[, line N]: what" on one line.
[[noreturn]] void fail(const QString &path, qint64 line, const QString &what);

// Owns the connection and its statements so every exit path closes the file before it is deleted.
class SqliteWriter
{
public:
    // Errors name the target the user asked for; the temp file is an implementation detail.
    SqliteWriter(const QString &path, const QString &target);
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter &) = delete;
    SqliteWriter &operator=(const SqliteWriter &) = delete;

    void exec(const char *sql);
    sqlite3_stmt *prepare(const char *sql);
    void bind(sqlite3_stmt *stmt, int column, int value);
    void bind(sqlite3_stmt *stmt, int column, const QString &value);
    void step_and_reset(sqlite3_stmt *stmt);
    // Closing is where buffered pages reach the disk, so its result matters.
    void close();

private:
    void check(int rc);

    QString m_target;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

struct ScriptureRow
{
    int book = 0; // canonical index
    int chapter = 0;
    int verse = 0;
    QString text;
};

// Highest chapter of each canonical book; 0 for a book without verses.
using ChapterCounts = std::array<int, CANONICAL_BOOKS.size()>;
// (key, value) rows of a translation's Info table.
using TranslationInfo = QList<std::pair<QString, QString>>;

// The scripture database the program reads: table Bible (Book, Chapter, Verse, Scripture) with
// the rows in the given order, and table Books (66 rows: id, ShortName, Pinyin, LongName,
// ChapterCount). With info, a translation made from another source: Books also names each book's
// USFM code (column Code) and table Info (Key, Value) holds the given rows.
void write_scripture_database(const QString &path, const QString &target, const std::vector<ScriptureRow> &rows,
                              const ChapterCounts &chapter_count, const TranslationInfo &info = {});

// Writes the database through write(temp path), a file beside db_path, and renames it over
// db_path only when complete: a failed build leaves an existing database untouched and no
// temporary file behind.
void publish_database(const QString &db_path, const std::function<void(const QString &temp_path)> &write);

} // namespace veridane::tools
