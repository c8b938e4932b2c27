// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/bible_database.h"

#include "core/canonical_books.h"
#include "core/errors.h"
#include "core/sqlite_statement.h"
#include "core/verse_text_index_slot.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBibleDb, "veridane.core.bible_db")

namespace veridane {

namespace {

// pick_column tries these names in list order, so an earlier name wins when a table has more than
// one of them.
const QStringList VERSE_BOOK_COLUMNS{u"Book"_s, u"书卷"_s, u"书名"_s};
const QStringList VERSE_CHAPTER_COLUMNS{u"Chapter"_s, u"章节"_s, u"章"_s};
const QStringList VERSE_NUMBER_COLUMNS{u"Verse"_s, u"节号"_s, u"节"_s};
const QStringList VERSE_TEXT_COLUMNS{u"Scripture"_s, u"text"_s, u"content"_s, u"verse_text"_s, u"经文"_s, u"经文内容"_s};

// Candidate column names for the optional Books table. Any of them may be absent except the name
// column, without which the table is ignored.
const QStringList BOOKS_ID_COLUMNS{u"id"_s, u"ID"_s, u"编号"_s};
const QStringList BOOKS_SHORT_COLUMNS{u"ShortName"_s, u"short_name"_s, u"简称"_s};
const QStringList BOOKS_PINYIN_COLUMNS{u"Pinyin"_s, u"pinyin"_s, u"拼音"_s, u"拼音码"_s, u"简拼"_s};
const QStringList BOOKS_NAME_COLUMNS{u"LongName"_s, u"long_name"_s, u"Book"_s, u"书卷"_s, u"书名"_s};
const QStringList BOOKS_COUNT_COLUMNS{u"ChapterCount"_s, u"chapter_count"_s, u"章节数"_s};

// Candidate column names for the Titles table, which is used only when one column from each of the
// four lists is found.
const QStringList TITLES_BOOK_COLUMNS{u"Book"_s, u"book_id"_s, u"BookID"_s, u"书卷"_s, u"书名"_s};
const QStringList TITLES_CHAPTER_COLUMNS{u"Chapter"_s, u"chapter_id"_s, u"ChapterID"_s, u"章节"_s, u"章"_s};
const QStringList TITLES_VERSE_COLUMNS{u"Verse"_s, u"verse_id"_s, u"VerseID"_s, u"StartVerse"_s,
                                       u"start_verse"_s, u"节号"_s, u"节"_s};
const QStringList TITLES_TEXT_COLUMNS{u"Scripture"_s, u"Title"_s, u"title"_s, u"Text"_s, u"text"_s,
                                      u"Content"_s, u"content"_s, u"Name"_s, u"name"_s, u"标题"_s, u"小标题"_s};

struct ColumnInfo
{
    QString name;
    QString declared_type;
};

QList<ColumnInfo> table_columns(sqlite3 *db, const QString &table)
{
    QList<ColumnInfo> columns;
    SqliteStatement stmt(db, u"PRAGMA table_info("_s + BibleDatabase::_quote(table) + u')');
    while (stmt.next())
        columns.append({stmt.text(1), stmt.text(2)});
    return columns;
}

// First candidate present among the columns, compared without letter case; the stored spelling wins.
std::optional<ColumnInfo> pick_column(const QList<ColumnInfo> &columns, const QStringList &candidates)
{
    // Candidates form the outer loop so list priority beats column order. Columns "text" and
    // "Scripture" yield "Scripture", because it comes first among the candidates.
    for (const QString &candidate : candidates) {
        for (const ColumnInfo &column : columns) {
            if (column.name.compare(candidate, Qt::CaseInsensitive) == 0)
                return column;
        }
    }
    // No candidate matched; callers treat this as the column being absent.
    return std::nullopt;
}

// SQLite's own rule for integer affinity: the declared type contains "INT".
bool has_integer_affinity(const QString &declared_type)
{
    // An empty declared type gives false, so chapter queries then fall back to casting.
    return declared_type.contains(u"INT"_s, Qt::CaseInsensitive);
}

std::optional<int> integer_value(const SqliteStatement &stmt, int column)
{
    switch (stmt.column_type(column)) {
    case SQLITE_INTEGER: {
        const qint64 value = stmt.integer(column);
        // Rejects 64-bit values that would not fit an int, so they cannot wrap into a wrong verse
        // or chapter number.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(value);
    }
    case SQLITE_FLOAT: {
        const double value = stmt.value(column).toDouble();
        // The magnitude bound keeps the double-to-int conversion inside the int range.
        if (std::floor(value) != value || std::abs(value) > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(value);
    }
    case SQLITE_TEXT: {
        bool ok = false;
        // toInt reports failure for empty or non-numeric text, which becomes nullopt.
        const int value = stmt.text(column).trimmed().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Null and blank values both come back empty, and callers treat an empty string as "absent".
QString value_text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Builds the unit's label: a single number such as "5", or a range such as "5-7" when placeholder
// rows were merged into verse 5.
LogicalVerse make_unit(int start, int end, const QString &text)
{
    const QString label = start == end ? QString::number(start)
                                       : QString::number(start) + u'-' + QString::number(end);
    return {label, text, start, end};
}

} // namespace

// Checks that the file exists, opens it read-only, then tunes the connection and discovers the
// schema. The index slot is allocated first so verse_text_index() always has an object to return.
BibleDatabase::BibleDatabase(const QString &path)
    : m_path(path), m_verse_text_index(std::make_unique<VerseTextIndexSlot>())
{
    // Without this check, a read-only open of a missing path would fail only with SQLite's generic
    // message instead of FileNotFoundError. A directory is also rejected here.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw FileNotFoundError(u"找不到圣经库："_s + path);

    // sqlite3_open_v2 takes the file name as UTF-8.
    const QByteArray utf8 = path.toUtf8();
    if (sqlite3_open_v2(utf8.constData(), &m_conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open may still allocate a handle, so its message is read before the handle is
        // closed. A null handle leaves the detail empty.
        const QString detail = m_conn ? QString::fromUtf8(sqlite3_errmsg(m_conn)) : QString();
        sqlite3_close(m_conn);
        m_conn = nullptr;
        throw RuntimeError(u"无法打开圣经库："_s + path + u"（"_s + detail + u"）"_s);
    }
    // The destructor does not run when a constructor throws, so the connection is closed here
    // before the exception propagates.
    try {
        apply_pragmas();
        inspect();
    } catch (...) {
        sqlite3_close(m_conn);
        m_conn = nullptr;
        throw;
    }
}

// Closing is the only teardown the connection needs. The index slot is released by its unique_ptr.
BibleDatabase::~BibleDatabase()
{
    close();
}

// Safe to call twice: the handle is cleared even when closing fails, so a later call or the
// destructor returns early.
void BibleDatabase::close()
{
    if (!m_conn)
        return;
    // sqlite3_close returns an error code, such as SQLITE_BUSY while statements are still
    // unfinalized, and that code is only logged.
    const int rc = sqlite3_close(m_conn);
    if (rc != SQLITE_OK)
        qCWarning(lcBibleDb).noquote() << u"关闭圣经数据库失败"_s << sqlite3_errstr(rc);
    m_conn = nullptr;
}

// References handed out earlier by chapter_verses or chapter_titles point into these hashes and
// must not be used after this call. Schema and book index are kept.
void BibleDatabase::clear_caches()
{
    m_verse_cache.clear();
    m_title_cache.clear();
}

// Identifier quoting for SQL built from names found in the database itself: embedded double quotes
// are doubled, so my"tbl becomes "my""tbl".
QString BibleDatabase::_quote(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

void BibleDatabase::apply_pragmas()
{
    // A failing pragma only costs speed; the remaining ones are skipped as a unit.
    for (const char *pragma : {"PRAGMA cache_size=-8000", "PRAGMA temp_store=MEMORY", "PRAGMA mmap_size=268435456"}) {
        // SQLite allocates the error message, and it must be released with sqlite3_free.
        char *message = nullptr;
        if (sqlite3_exec(m_conn, pragma, nullptr, nullptr, &message) != SQLITE_OK) {
            qCWarning(lcBibleDb) << "pragma failed:" << pragma << message;
            sqlite3_free(message);
            return;
        }
    }
}

// Lists user tables, picks the verse table, accepts Titles only when all four of its columns
// resolve, and resolves the verse columns. Only then are the book index and Info read, because
// build_book_index queries the verse table through the resolved book column.
void BibleDatabase::inspect()
{
    QStringList tables;
    {
        // ORDER BY rowid yields tables in creation order, which decides the fallback verse table
        // below.
        SqliteStatement stmt(m_conn, u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"_s);
        // ok() covers a failed prepare; the error check after the loop covers a failure while
        // stepping.
        if (!stmt.ok())
            throw RuntimeError(u"无法读取圣经库："_s + m_path + u"（"_s + stmt.error() + u"）"_s);
        while (stmt.next()) {
            const QString name = stmt.text(0);
            // Skips SQLite's internal tables such as sqlite_sequence.
            if (!name.startsWith(u"sqlite_"_s))
                tables.append(name);
        }
        if (!stmt.error().isEmpty())
            throw RuntimeError(u"无法读取圣经库："_s + m_path + u"（"_s + stmt.error() + u"）"_s);
    }
    if (tables.isEmpty())
        throw RuntimeError(u"和合本.db中没有可用数据表"_s);

    // Exact, case-sensitive match on "Bible"; otherwise the first user table is taken.
    m_verse_table = tables.contains(u"Bible"_s) ? u"Bible"_s : tables.first();
    const std::optional<QString> books_table =
        tables.contains(u"Books"_s) ? std::optional<QString>(u"Books"_s) : std::nullopt;

    if (tables.contains(u"Titles"_s)) {
        const QList<ColumnInfo> columns = table_columns(m_conn, u"Titles"_s);
        const auto book = pick_column(columns, TITLES_BOOK_COLUMNS);
        const auto chapter = pick_column(columns, TITLES_CHAPTER_COLUMNS);
        const auto verse = pick_column(columns, TITLES_VERSE_COLUMNS);
        const auto text = pick_column(columns, TITLES_TEXT_COLUMNS);
        // When any of the four columns is missing, m_titles_table stays empty and every chapter
        // gets an empty heading map.
        if (book && chapter && verse && text) {
            m_titles_table = u"Titles"_s;
            // These four keys are the ones chapter_titles looks up.
            m_title_columns = {{u"book"_s, book->name}, {u"chapter"_s, chapter->name},
                               {u"verse"_s, verse->name}, {u"text"_s, text->name}};
        }
    }

    const QList<ColumnInfo> columns = table_columns(m_conn, m_verse_table);
    const auto book = pick_column(columns, VERSE_BOOK_COLUMNS);
    const auto chapter = pick_column(columns, VERSE_CHAPTER_COLUMNS);
    const auto verse = pick_column(columns, VERSE_NUMBER_COLUMNS);
    const auto text = pick_column(columns, VERSE_TEXT_COLUMNS);
    // The exception lists the table's actual column names so an operator can see why none matched.
    if (!book || !chapter || !verse || !text) {
        QStringList names;
        for (const ColumnInfo &column : columns)
            names.append(column.name);
        throw RuntimeError(u"无法识别和合本.db字段：当前表 "_s + m_verse_table + u" 字段为："_s
                           + names.join(u", "_s));
    }
    m_book_col = book->name;
    m_chapter_col = chapter->name;
    m_verse_col = verse->name;
    m_text_col = text->name;
    // Chosen once here; chapter_verses and get_chapter_count use it to decide between comparing
    // directly and casting.
    m_chapter_is_integer = has_integer_affinity(chapter->declared_type);

    build_book_index(books_table);
    if (tables.contains(u"Info"_s))
        read_info(u"Info"_s);
}

// Key column "Key" or "Name" and value column "Value". Keys are trimmed and lowercased, null keys
// are skipped, null values become empty, and a repeated key keeps the last row's value.
void BibleDatabase::read_info(const QString &table)
{
    const QList<ColumnInfo> columns = table_columns(m_conn, table);
    const auto key = pick_column(columns, {u"Key"_s, u"Name"_s});
    const auto value = pick_column(columns, {u"Value"_s});
    if (!key || !value)
        return;
    SqliteStatement stmt(m_conn, u"SELECT "_s + _quote(key->name) + u", "_s + _quote(value->name) + u" FROM "_s + _quote(table));
    while (stmt.next()) {
        if (!stmt.is_null(0))
            m_info.insert(stmt.text(0).trimmed().toLower(), stmt.is_null(1) ? QString() : stmt.text(1).trimmed());
    }
}

// Collects the book values the verse table uses in order of first appearance, then reads Books
// metadata and its id-to-name map. The book list follows Books order, restricted to books that
// have verses, or the verse-table order when Books gives none. Finally the numeric and pinyin
// codes are assigned.
void BibleDatabase::build_book_index(const std::optional<QString> &books_table)
{
    // Raw book values in order of first appearance.
    QVariantList raw_values;
    {
        // MIN(rowid) per group orders books by their first verse row, not alphabetically. A book
        // first seen at rowid 1 precedes one first seen at rowid 1534.
        SqliteStatement stmt(m_conn, u"SELECT "_s + _quote(m_book_col) + u", MIN(rowid) AS first_row FROM "_s
                                         + _quote(m_verse_table) + u" WHERE "_s + _quote(m_book_col)
                                         + u" IS NOT NULL GROUP BY "_s + _quote(m_book_col)
                                         + u" ORDER BY first_row"_s);
        while (stmt.next())
            raw_values.append(stmt.value(0));
        if (!stmt.error().isEmpty())
            throw RuntimeError(u"无法读取圣经库："_s + m_path + u"（"_s + stmt.error() + u"）"_s);
    }

    QStringList meta_order;
    QHash<QString, QString> name_by_id;
    if (books_table) {
        const QList<ColumnInfo> columns = table_columns(m_conn, *books_table);
        const auto id = pick_column(columns, BOOKS_ID_COLUMNS);
        const auto short_name = pick_column(columns, BOOKS_SHORT_COLUMNS);
        const auto pinyin = pick_column(columns, BOOKS_PINYIN_COLUMNS);
        const auto full_name = pick_column(columns, BOOKS_NAME_COLUMNS);
        const auto count = pick_column(columns, BOOKS_COUNT_COLUMNS);
        QStringList selected;
        // An absent column is selected as NULL so the result indexes stay fixed at 0 through 4 in
        // the loop below.
        for (const auto &column : {id, short_name, pinyin, full_name, count})
            selected.append(column ? _quote(column->name) : u"NULL"_s);
        // Without a name column the Books table is skipped; name_by_id stays empty and verse-table
        // values serve as names.
        if (full_name) {
            SqliteStatement stmt(m_conn, u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s
                                             + _quote(*books_table) + u" ORDER BY rowid"_s);
            while (stmt.next()) {
                const QString name = value_text(stmt.value(3));
                if (name.isEmpty())
                    continue;
                BookMeta meta;
                meta.id = stmt.value(0);
                const QString short_text = value_text(stmt.value(1));
                // The short-name column is used when it exists and the value is not null;
                // otherwise the first character of the name is used.
                meta.short_name = short_name && !stmt.is_null(1) ? short_text : name.left(1);
                meta.pinyin = value_text(stmt.value(2));
                const QString count_text = value_text(stmt.value(4));
                // Only all-digit text counts, after value_text's trim: " 50 " gives 50, while
                // "50a" or "-1" leaves chapter_count empty.
                if (!count_text.isEmpty() && std::all_of(count_text.cbegin(), count_text.cend(),
                                                         [](QChar c) { return c.isDigit(); }))
                    meta.chapter_count = count_text.toInt();
                // A repeated name keeps its first position in the order, while the later row's
                // metadata replaces the earlier one.
                if (!m_book_meta.contains(name))
                    meta_order.append(name);
                // Ids are keyed by their trimmed text, so an integer 1 and the text "1" in the
                // verse table both reach the same name.
                if (!meta.id.isNull())
                    name_by_id.insert(value_text(meta.id), name);
                m_book_meta.insert(name, meta);
            }
        }
    }

    QStringList mapped;
    QSet<QString> seen;
    for (const QVariant &raw : raw_values) {
        const QString key = value_text(raw);
        // A verse-table value is looked up as a Books id and falls back to itself as the name.
        // With a stored 1 and a Books row whose id is 1, the name comes from that row and the
        // stored key stays 1.
        const QString name = name_by_id.value(key, key);
        // GROUP BY keeps an integer 1 and a text '1' apart. Both map to one name, and the first
        // one in row order is kept.
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        mapped.append(name);
        // Remember exactly what the verse table stores, so queries match whether it uses ids or names.
        m_stored_keys.insert(name, raw);
    }

    // When Books supplied names, only those that also appear in the verse table are listed, in
    // Books order. A book found only in the verse table is then left out of the list.
    for (const QString &name : std::as_const(meta_order)) {
        if (seen.contains(name))
            m_book_names.append(name);
    }
    if (m_book_names.isEmpty())
        m_book_names = mapped;

    // Codes "1" up to at most "66" follow list order, so the third listed book answers to "3". A
    // pinyin code is added too, and a later book with the same pinyin replaces the earlier
    // mapping.
    const qsizetype coded = std::min<qsizetype>(66, m_book_names.size());
    for (qsizetype i = 0; i < coded; ++i) {
        const QString &name = m_book_names[i];
        m_book_codes.insert(QString::number(i + 1), name);
        const QString code = normalize_code(m_book_meta.value(name).pinyin);
        if (!code.isEmpty())
            m_book_codes.insert(code, name);
    }
}

// Preference order: the exact value read from the verse table, then the Books id, then the name
// itself. Binding it keeps the parameter's type equal to what the column stores.
QVariant BibleDatabase::stored_key(const QString &book) const
{
    const auto stored = m_stored_keys.constFind(book);
    if (stored != m_stored_keys.cend())
        return *stored;
    const auto meta = m_book_meta.constFind(book);
    if (meta != m_book_meta.cend() && !meta->id.isNull())
        return meta->id;
    return book;
}

const QList<BookPair> &BibleDatabase::short_names()
{
    // Built once on first use from the canonical book list, as (name, abbreviation) pairs.
    static const QList<BookPair> table = [] {
        QList<BookPair> rows;
        for (int i = 0; i < int(CANONICAL_BOOKS.size()); ++i)
            rows.append({canonical_name(i), canonical_abbreviation(i)});
        return rows;
    }();
    return table;
}

// A canonical abbreviation wins over the Books short name, and an unknown book falls back to its
// first character.
QString BibleDatabase::_short_name(const QString &book) const
{
    for (const BookPair &row : short_names()) {
        if (row.first == book)
            return row.second;
    }
    const auto meta = m_book_meta.constFind(book);
    if (meta != m_book_meta.cend())
        return meta->short_name;
    return book.left(1);
}

QList<BookPair> BibleDatabase::get_books(const QString &category) const
{
    // "old" takes the first OLD_TESTAMENT_BOOK_COUNT books and "new" takes the rest; any other
    // category returns all. The clamps make "new" empty when fewer books than that count are
    // listed.
    qsizetype from = 0;
    qsizetype to = m_book_names.size();
    if (category == u"old")
        to = std::min<qsizetype>(to, OLD_TESTAMENT_BOOK_COUNT);
    else if (category == u"new")
        from = std::min<qsizetype>(to, OLD_TESTAMENT_BOOK_COUNT);
    QList<BookPair> books;
    for (qsizetype i = from; i < to; ++i)
        books.append({m_book_names[i], _short_name(m_book_names[i])});
    return books;
}

int BibleDatabase::get_chapter_count(const QString &book)
{
    // Returns the highest chapter of the book. No rows or a NULL MAX gives an engaged 0, which is
    // returned without a retry; a non-numeric maximum gives nullopt.
    const auto highest = [this, &book](bool cast) -> std::optional<int> {
        const QString chapter = cast ? QString(u"CAST("_s + _quote(m_chapter_col) + u" AS INTEGER)"_s)
                                     : _quote(m_chapter_col);
        SqliteStatement stmt(m_conn, u"SELECT MAX("_s + chapter + u") FROM "_s + _quote(m_verse_table)
                                         + u" WHERE "_s + _quote(m_book_col) + u" = ?1"_s);
        stmt.bind(1, stored_key(book));
        if (!stmt.next() || stmt.is_null(0))
            return 0;
        return integer_value(stmt, 0);
    };
    // The plain MAX uses the index; a stray text value in an integer column sorts above every
    // number, so then the numbers are compared as numbers.
    if (m_chapter_is_integer) {
        if (const std::optional<int> count = highest(false))
            return *count;
    }
    // CAST turns non-numeric text into 0, so only numeric chapters can raise the maximum.
    return highest(true).value_or(0);
}

int BibleDatabase::get_verse_count(const QString &book, int chapter)
{
    // Counts from the highest verse number read, including placeholder rows, so a chapter ending
    // in a merged range still reports its last number.
    return chapter_verses(book, chapter).max_verse;
}

// Cached per (book, chapter). On a miss, rows are read, sorted numerically, and each placeholder
// row is folded into the unit before it.
const BibleDatabase::ChapterVerses &BibleDatabase::chapter_verses(const QString &book, int chapter)
{
    const ChapterKey key{book, chapter};
    auto cached = m_verse_cache.constFind(key);
    if (cached != m_verse_cache.cend())
        return *cached;

    // With integer affinity the comparison can use an index; otherwise each row is cast, so a
    // stored '3' still matches chapter 3.
    const QString chapter_match = m_chapter_is_integer
                                      ? QString(_quote(m_chapter_col) + u" = ?2"_s)
                                      : QString(u"CAST("_s + _quote(m_chapter_col) + u" AS INTEGER) = ?2"_s);
    SqliteStatement stmt(m_conn, u"SELECT "_s + _quote(m_verse_col) + u", "_s + _quote(m_text_col) + u" FROM "_s
                                     + _quote(m_verse_table) + u" WHERE "_s + _quote(m_book_col) + u" = ?1 AND "_s
                                     + chapter_match);
    stmt.bind(1, stored_key(book));
    stmt.bind(2, chapter);
    struct Row
    {
        int verse;
        QString text;
    };
    std::vector<Row> rows;
    while (stmt.next()) {
        // Rows whose verse number is not a whole integer are dropped with a warning rather than
        // ending the read.
        const std::optional<int> verse = integer_value(stmt, 0);
        if (!verse) {
            qCWarning(lcBibleDb) << "skipping a verse row whose number is not an integer:" << book << chapter
                                 << stmt.value(0);
            continue;
        }
        rows.push_back({*verse, stmt.text(1)});
    }
    // An error after stepping means the rows gathered so far are incomplete but are still turned
    // into units.
    const bool failed = !stmt.error().isEmpty();
    if (failed)
        qCWarning(lcBibleDb) << "reading" << book << chapter << "failed:" << stmt.error();
    // Verse numbers may be stored as text, so order numerically here rather than in SQL.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.verse < b.verse; });

    ChapterVerses result;
    // The unit being built; placeholder is true when it began at a placeholder row with no real
    // verse before it.
    struct OpenUnit
    {
        int start;
        int end;
        QString text;
        bool placeholder;
    };
    std::optional<OpenUnit> open;
    // A single placeholder row with no verse before it is dropped. Rows 1 "A", 2 "-", 3 "B" give
    // "1-2" with text A, then "3" with text B. Rows 1 "-", 2 "-" give "1-2" with text "-".
    const auto close_unit = [&] {
        if (open && !(open->placeholder && open->start == open->end))
            result.verses.append(make_unit(open->start, open->end, open->text));
        open.reset();
    };
    for (const Row &row : rows) {
        result.max_verse = std::max(result.max_verse, row.verse);
        if (is_placeholder(row.text)) {
            // A placeholder stretches the open unit to this verse, so its label becomes a range.
            if (open)
                open->end = row.verse;
            else
                open = OpenUnit{row.verse, row.verse, row.text.trimmed(), true};
            continue;
        }
        close_unit();
        open = OpenUnit{row.verse, row.verse, row.text, false};
    }
    close_unit();
    // A passing read error must not leave the chapter blank for the rest of the service.
    if (failed) {
        // The reference stays valid only until the next failed read overwrites this member;
        // callers that keep it must copy it.
        m_uncached = result;
        return m_uncached;
    }
    // The returned reference points into the cache.
    return *m_verse_cache.insert(key, result);
}

bool BibleDatabase::is_placeholder(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Compares the trimmed text with the hyphen, en dash, em dash, horizontal bar and fullwidth
    // hyphen-minus.
    return trimmed == u"-" || trimmed == u"–" || trimmed == u"—" || trimmed == u"―" || trimmed == u"－";
}

// Without bounds the whole chapter is returned. Otherwise units overlapping the range are kept,
// and either bound alone is open-ended. For units 1, 2-3 and 4 with start and end 3, only 2-3 is
// returned.
QList<LogicalVerse> BibleDatabase::get_logical_verses(const QString &book, int chapter, std::optional<int> start,
                                                      std::optional<int> end)
{
    const QList<LogicalVerse> &all = chapter_verses(book, chapter).verses;
    if (!start && !end)
        return all;
    QList<LogicalVerse> overlapping;
    for (const LogicalVerse &unit : all) {
        if (start && unit.end < *start)
            continue;
        if (end && unit.start > *end)
            continue;
        overlapping.append(unit);
    }
    return overlapping;
}

QList<VersePair> BibleDatabase::get_verses(const QString &book, int chapter, std::optional<int> start,
                                           std::optional<int> end)
{
    QList<VersePair> pairs;
    // Drops the numeric range and keeps label and text.
    for (const LogicalVerse &unit : get_logical_verses(book, chapter, start, end))
        pairs.append({unit.label, unit.text});
    return pairs;
}

// Accepts a whole double, trimmed text or anything toInt can read. Unreadable input returns its
// own text with empty verse text. A number inside a merged unit returns that unit: 3 within 2-3
// gives ("2-3", its text).
VersePair BibleDatabase::get_verse_display_info(const QString &book, int chapter, const QVariant &verse)
{
    bool ok = false;
    int number = 0;
    if (verse.typeId() == QMetaType::Double) {
        const double value = verse.toDouble();
        ok = std::floor(value) == value && std::abs(value) <= std::numeric_limits<int>::max();
        if (ok)
            number = int(value);
    } else if (verse.typeId() == QMetaType::QString) {
        number = verse.toString().trimmed().toInt(&ok);
    } else {
        number = verse.toInt(&ok);
    }
    if (!ok)
        return {verse.toString(), QString()};
    for (const LogicalVerse &unit : chapter_verses(book, chapter).verses) {
        if (unit.start <= number && number <= unit.end)
            return {unit.label, unit.text};
    }
    // A number with no unit, for example past the last verse, keeps its own label and gets empty
    // text.
    return {QString::number(number), QString()};
}

// Always casts the chapter, and orders by verse number then rowid so several headings before one
// verse keep their stored order. A read error is logged and the partial map is still cached.
const QMap<int, QStringList> &BibleDatabase::chapter_titles(const QString &book, int chapter)
{
    const ChapterKey key{book, chapter};
    auto cached = m_title_cache.constFind(key);
    if (cached != m_title_cache.cend())
        return *cached;

    QMap<int, QStringList> titles;
    if (m_titles_table) {
        const QString verse_col = _quote(m_title_columns.value(u"verse"_s));
        SqliteStatement stmt(
            m_conn, u"SELECT "_s + verse_col + u", "_s + _quote(m_title_columns.value(u"text"_s)) + u" FROM "_s
                        + _quote(*m_titles_table) + u" WHERE "_s + _quote(m_title_columns.value(u"book"_s))
                        + u" = ?1 AND CAST("_s + _quote(m_title_columns.value(u"chapter"_s))
                        + u" AS INTEGER) = ?2 ORDER BY CAST("_s + verse_col + u" AS INTEGER), rowid"_s);
        stmt.bind(1, stored_key(book));
        stmt.bind(2, chapter);
        while (stmt.next()) {
            const std::optional<int> verse = integer_value(stmt, 0);
            if (!verse)
                continue;
            const QString cleaned = clean_heading(stmt.is_null(1) ? QString() : stmt.text(1));
            if (!cleaned.isEmpty())
                titles[*verse].append(cleaned);
        }
        if (!stmt.error().isEmpty())
            qCWarning(lcBibleDb) << "reading headings of" << book << chapter << "failed:" << stmt.error();
    }
    return *m_title_cache.insert(key, titles);
}

QMap<int, QStringList> BibleDatabase::get_chapter_titles(const QString &book, int chapter)
{
    // Returns a copy, so the caller is not tied to the cache's lifetime.
    return chapter_titles(book, chapter);
}

QList<VerseRow> BibleDatabase::get_selection_verses(const ScriptureSelection &selection)
{
    QList<VerseRow> rows;
    // Spans with no units are skipped before headings are read. Each unit collects the headings
    // keyed anywhere in its start..end; a heading at verse 3 attaches to unit 2-3.
    for (const VerseSpan &span : selection.spans()) {
        const QList<LogicalVerse> units =
            get_logical_verses(selection.book(), span.chapter(), span.start(), span.end());
        if (units.isEmpty())
            continue;
        const QMap<int, QStringList> &titles = chapter_titles(selection.book(), span.chapter());
        for (const LogicalVerse &unit : units) {
            VerseRow row{span.chapter(), unit.label, unit.text, {}};
            if (!titles.isEmpty()) {
                // lowerBound starts at the first heading key not below the unit's start.
                for (auto it = titles.lowerBound(unit.start); it != titles.cend() && it.key() <= unit.end; ++it)
                    row.titles.append(it.value());
            }
            rows.append(row);
        }
    }
    return rows;
}

QString BibleDatabase::normalize_code(const QString &code)
{
    // Trim, lowercase and remove every whitespace character, so "Ab Cd" and "abcd" compare equal.
    QString normalized = code.trimmed().toLower();
    normalized.removeIf([](QChar c) { return c.isSpace(); });
    return normalized;
}

QStringList BibleDatabase::search_books(const QString &query) const
{
    // Only queries that normalize to ASCII letters search; digits or Chinese text return nothing.
    // Matches are pinyin prefixes, listed in book order.
    static const QRegularExpression letters(u"^[a-z]+$"_s);
    const QString normalized = normalize_code(query);
    if (!letters.match(normalized).hasMatch())
        return {};
    QStringList books;
    for (const QString &name : m_book_names) {
        const QString code = normalize_code(m_book_meta.value(name).pinyin);
        if (!code.isEmpty() && code.startsWith(normalized))
            books.append(name);
    }
    return books;
}

std::optional<QString> BibleDatabase::find_book(const QString &query) const
{
    // An exact code, numeric or pinyin, wins first. Otherwise the first prefix match is returned,
    // so "2" finds the second listed book.
    const QString normalized = normalize_code(query);
    const auto coded = m_book_codes.constFind(normalized);
    if (coded != m_book_codes.cend())
        return *coded;
    const QStringList matches = search_books(query);
    if (!matches.isEmpty())
        return matches.first();
    return std::nullopt;
}

// Unifies line endings and removes bracket groups that contain a verse reference. It then
// collapses spaces and blank lines and strips separator punctuation from both ends.
QString BibleDatabase::clean_heading(const QString &value)
{
    // Opening and closing brackets may mix half-width and fullwidth forms. The inner part excludes
    // brackets, so only innermost groups match.
    static const QRegularExpression bracket_group(u"[（(]([^（）()]*)[）)]"_s,
                                                  QRegularExpression::UseUnicodePropertiesOption);
    // A chapter, a colon, fullwidth colon or period, a verse, and an optional dash range, with one
    // to three digits each. The match is not anchored, so "(see 3:16)" is removed as well.
    static const QRegularExpression reference(u"\\d{1,3}\\s*[:：.]\\s*\\d{1,3}(?:\\s*[-–—]\\s*\\d{1,3})?"_s,
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Any whitespace except a newline, so line breaks survive the collapse.
    static const QRegularExpression inline_space(u"[^\\S\\n]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression space_around_newline(u" *\\n *"_s);
    static const QRegularExpression repeated_newlines(u"\\n{2,}"_s);
    static const QString strip_set = u" \t-—–，,；;：:"_s;

    QString text = value;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text = text.trimmed();
    if (text.isEmpty())
        return text;

    QString without_references;
    qsizetype last = 0;
    auto matches = bracket_group.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString inner = match.captured(1).trimmed();
        // Groups without a reference are not cut, because last does not advance past them.
        if (!reference.match(inner).hasMatch())
            continue;
        without_references += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
    }
    without_references += QStringView(text).mid(last);

    text = without_references;
    text.replace(inline_space, u" "_s);
    text.replace(space_around_newline, u"\n"_s);
    text.replace(repeated_newlines, u"\n"_s);

    // Strips the characters in strip_set from both ends: "—Heading：" becomes "Heading".
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && strip_set.contains(text[from]))
        ++from;
    while (to > from && strip_set.contains(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace veridane
