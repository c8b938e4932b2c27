// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible_db_writer.h"

#include "core/errors.h"
#include "usfx_importer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace veridane::tools {

void fail(const QString &path, qint64 line, const QString &what)
{
    const QString where = line > 0 ? QStringLiteral("%1, line %2").arg(QDir::toNativeSeparators(path)).arg(line)
                                   : QDir::toNativeSeparators(path);
    // One line only: the message goes straight to a terminal or a status bar.
    QString message = where + QStringLiteral(": ") + what;
    message.replace(u'\n', u' ').replace(u'\r', u' ');
    // Declared [[noreturn]] in the header, so callers use it as the last statement of an error
    // branch and need no return value after it.
    throw RuntimeError(message);
}

// path is the file actually opened, usually the temporary one; m_target is the path that every
// error message names.
SqliteWriter::SqliteWriter(const QString &path, const QString &target) : m_target(target)
{
    // READWRITE | CREATE makes the file when it is absent and opens an existing one as it is.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails, and a constructor that throws
        // runs no destructor: close it here, after taking its message.
        const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        fail(m_target, 0, QStringLiteral("cannot write the database: %1").arg(detail));
    }
}

// Covers exceptions thrown in the middle of a build: statements are finalized first, so the
// connection can close at once and the file is released before publish_database removes it.
SqliteWriter::~SqliteWriter()
{
    for (sqlite3_stmt *stmt : m_statements)
        sqlite3_finalize(stmt);
    // m_db is null after a successful close(), so the connection is never closed twice.
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Runs the SQL without a result callback; any error throws through check.
void SqliteWriter::exec(const char *sql)
{
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

// The statement is recorded here and finalized by close() or the destructor, so callers never
// finalize it; when preparing fails, check throws before anything is recorded.
sqlite3_stmt *SqliteWriter::prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    check(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr));
    m_statements.push_back(stmt);
    return stmt;
}

void SqliteWriter::bind(sqlite3_stmt *stmt, int column, int value)
{
    check(sqlite3_bind_int(stmt, column, value));
}

void SqliteWriter::bind(sqlite3_stmt *stmt, int column, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed
    // when this function returns.
    check(sqlite3_bind_text(stmt, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

// Meant for INSERTs: a row of results counts as an error and is reported as SQLITE_ERROR. The
// reset then readies the statement for the next set of binds.
void SqliteWriter::step_and_reset(sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        check(rc == SQLITE_ROW ? SQLITE_ERROR : rc);
    check(sqlite3_reset(stmt));
}

void SqliteWriter::close()
{
    for (sqlite3_stmt *stmt : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    // sqlite3_close, unlike close_v2, reports a failure, which is why every statement is finalized
    // just before it. If it fails, check throws while m_db is still set, so the destructor tries
    // again.
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        check(rc);
    m_db = nullptr;
}

void SqliteWriter::check(int rc)
{
    if (rc == SQLITE_OK)
        return;
    // The connection's own message is the most specific one; without a connection only the generic
    // text for rc is left.
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    fail(m_target, 0, QStringLiteral("cannot write the database: %1").arg(detail));
}

void write_scripture_database(const QString &path, const QString &target, const std::vector<ScriptureRow> &rows,
                              const ChapterCounts &chapter_count, const TranslationInfo &info)
{
    SqliteWriter db(path, target);
    // The file is private until renamed, so no journal is needed; FULL sync makes sure the
    // pages are on disk before the rename publishes them.
    db.exec("PRAGMA journal_mode=OFF");
    db.exec("PRAGMA synchronous=FULL");
    // One transaction around the whole build, so rows reach the file at COMMIT and not one by one.
    db.exec("BEGIN");
    db.exec("CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)");
    // An empty info selects the plain schema, with no Code column and no Info table.
    const bool translation = !info.isEmpty();
    db.exec(translation ? "CREATE TABLE Books (id INTEGER PRIMARY KEY, ShortName TEXT, Pinyin TEXT, LongName TEXT, "
                          "ChapterCount INTEGER, Code TEXT)"
                        : "CREATE TABLE Books (id INTEGER PRIMARY KEY, ShortName TEXT, Pinyin TEXT, LongName TEXT, "
                          "ChapterCount INTEGER)");

    sqlite3_stmt *verse = db.prepare("INSERT INTO Bible (Book, Chapter, Verse, Scripture) VALUES (?1, ?2, ?3, ?4)");
    for (const ScriptureRow &row : rows) {
        // ScriptureRow.book is a 0-based canonical index, while Book values and Books ids start at
        // 1: index 0 is stored as 1.
        db.bind(verse, 1, row.book + 1);
        db.bind(verse, 2, row.chapter);
        db.bind(verse, 3, row.verse);
        db.bind(verse, 4, row.text);
        db.step_and_reset(verse);
    }
    // Built after the rows: one sorted pass instead of 31,000 index updates.
    db.exec("CREATE UNIQUE INDEX BibleReference ON Bible (Book, Chapter, Verse)");

    sqlite3_stmt *book = db.prepare(
        translation ? "INSERT INTO Books (id, ShortName, Pinyin, LongName, ChapterCount, Code) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                    : "INSERT INTO Books (id, ShortName, Pinyin, LongName, ChapterCount) VALUES (?1, ?2, ?3, ?4, ?5)");
    // One Books row for every canonical book, including books whose chapter count is 0.
    for (int i = 0; i < int(chapter_count.size()); ++i) {
        db.bind(book, 1, i + 1);
        db.bind(book, 2, canonical_abbreviation(i));
        db.bind(book, 3, pinyin_code(i));
        db.bind(book, 4, canonical_name(i));
        db.bind(book, 5, chapter_count[size_t(i)]);
        if (translation)
            db.bind(book, 6, usfm_code(i));
        db.step_and_reset(book);
    }
    if (translation) {
        db.exec("CREATE TABLE Info (Key TEXT PRIMARY KEY, Value TEXT)");
        sqlite3_stmt *entry = db.prepare("INSERT INTO Info (Key, Value) VALUES (?1, ?2)");
        for (const auto &[key, value] : info) {
            db.bind(entry, 1, key);
            db.bind(entry, 2, value);
            db.step_and_reset(entry);
        }
    }
    db.exec("COMMIT");
    // Closed before returning, so a failure to flush the file throws here, before publish_database
    // renames it.
    db.close();
}

void publish_database(const QString &db_path, const std::function<void(const QString &temp_path)> &write)
{
    // For "out/x.db" the data is written to "out/x.db.tmp" in the same folder, so the rename stays
    // on one file system.
    const QString temp_path = db_path + QStringLiteral(".tmp");
    // A temporary file left behind by an interrupted run is cleared first; if it cannot be
    // removed, the build stops before anything is written.
    if (QFileInfo::exists(temp_path) && !QFile::remove(temp_path))
        fail(temp_path, 0, QStringLiteral("cannot remove a leftover temporary file"));
    try {
        write(temp_path);
        // std::filesystem::rename replaces an existing target in one step on every platform we ship.
        std::error_code ec;
        // filesystemAbsoluteFilePath hands std::filesystem a path with the file name's encoding
        // preserved.
        std::filesystem::rename(QFileInfo(temp_path).filesystemAbsoluteFilePath(),
                                QFileInfo(db_path).filesystemAbsoluteFilePath(), ec);
        if (ec)
            fail(db_path, 0, QStringLiteral("cannot replace the database: %1").arg(QString::fromStdString(ec.message())));
    } catch (...) {
        QFile::remove(temp_path);
        throw;
    }
}

} // namespace veridane::tools
