// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scripture_search.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "core/sqlite_statement.h"
#include "core/verse_text_index.h"
#include "core/verse_text_index_slot.h"
#include "core/verse_words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

QString without_wildcards(QString term)
{
    // A term never carries a LIKE wildcard into a pattern: "a%b" becomes "ab".
    term.remove(u'%');
    term.remove(u'_');
    return term;
}

// Whole code points, so that a character outside the BMP is never split into its surrogates.
QStringList code_points(const QString &text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate at the end, or one not followed by a low surrogate, is taken as a
        // character of its own.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        characters.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return characters;
}

void fail_on(const SqliteStatement &stmt)
{
    // Called after each stepping loop, so a failure that ended the loop raises RuntimeError
    // instead of passing as a short result.
    if (!stmt.error().isEmpty())
        throw RuntimeError(stmt.error());
}

// A found row before its logical verse is looked up.
struct PageRow
{
    QString book;
    int chapter;
    int verse;
    QString raw_text;
};

QList<SearchResult> results_of(BibleDatabase &db, const QList<PageRow> &rows)
{
    QList<SearchResult> results;
    results.reserve(rows.size());
    for (const PageRow &row : rows) {
        const VersePair info = db.get_verse_display_info(row.book, row.chapter, row.verse);
        // The stored text is kept only when the display info's second part is empty.
        results.append({row.book, db._short_name(row.book), row.chapter, row.verse, info.first,
                        info.second.isEmpty() ? row.raw_text : info.second});
    }
    return results;
}

QHash<QString, QString> book_names_by_id(const BibleDatabase &db)
{
    QHash<QString, QString> name_by_id;
    const QHash<QString, BookMeta> &meta = db.book_meta();
    for (auto it = meta.cbegin(); it != meta.cend(); ++it) {
        // Books whose id is null are left out; ids are trimmed text so that they match however the
        // stored value was written.
        if (!it->id.isNull())
            name_by_id.insert(it->id.toString().trimmed(), it.key());
    }
    return name_by_id;
}

// "<book column> IN (?n, …)" over the books' stored values, each bound once, appended to values.
QString scope_condition(const BibleDatabase &db, const QStringList &books, QVariantList &values)
{
    QStringList placeholders;
    QSet<QString> seen;
    for (const QString &book : books) {
        // A repeated book is bound once. Placeholders continue the numbering of the values already
        // in the list: with two patterns in values, books [A, B, A] give "?3, ?4".
        if (seen.contains(book))
            continue;
        seen.insert(book);
        values.append(db.stored_key(book));
        placeholders.append(u'?' + QString::number(values.size()));
    }
    return BibleDatabase::_quote(db.book_col()) + u" IN ("_s + placeholders.join(u", "_s) + u')';
}

// Which stored book values the scope lets through: one row of each value is put to the scope's
// SQL condition, so the column's type affinity decides exactly as in the SQL search. Those rows
// are found by rowid (NOT INDEXED keeps the planner off a book index), so this costs tens of
// microseconds with or without an index on the book column.
std::vector<bool> allowed_book_values(BibleDatabase &db, const VerseTextIndex &index, const QStringList &books)
{
    constexpr qsizetype CHUNK = 500; // rowids per statement, well below SQLite's parameter limit
    // lower_bound below needs these rowids in ascending order; allowed lines up with them position
    // by position.
    const std::vector<qint64> &rowids = index.book_value_rowids();
    std::vector<bool> allowed(rowids.size(), false);
    for (size_t first = 0; first < rowids.size(); first += CHUNK) {
        const size_t last = std::min(rowids.size(), first + size_t(CHUNK));
        QVariantList values;
        QStringList placeholders;
        for (size_t i = first; i < last; ++i) {
            values.append(rowids[i]);
            placeholders.append(u'?' + QString::number(values.size()));
        }
        // The scope's values are appended after this chunk's rowids, so its placeholders continue
        // their numbering; each chunk starts a fresh list.
        const QString condition = scope_condition(db, books, values);
        SqliteStatement stmt(db.conn(), u"SELECT rowid FROM "_s + BibleDatabase::_quote(db.verse_table())
                                            + u" NOT INDEXED WHERE rowid IN ("_s + placeholders.join(u", "_s)
                                            + u") AND "_s + condition);
        if (!stmt.ok())
            throw RuntimeError(stmt.error());
        for (int i = 0; i < values.size(); ++i)
            stmt.bind(i + 1, values[i]);
        while (stmt.next()) {
            // Each returned rowid is mapped back to its position; the equality test rejects a
            // lower_bound that lands on a larger rowid.
            const auto at = std::lower_bound(rowids.begin(), rowids.end(), stmt.integer(0));
            if (at != rowids.end() && *at == stmt.integer(0))
                allowed[size_t(at - rowids.begin())] = true;
        }
        fail_on(stmt);
    }
    return allowed;
}

// As SQL reads them: a negative offset skips nothing, a negative limit takes every row.
std::pair<qsizetype, qsizetype> page_bounds(qsizetype total, int limit, int offset)
{
    // Example: total 50, limit 20, offset 40 give rows 40 to 50; offset -5 starts at 0; limit -1
    // runs to 50.
    const qsizetype from = std::clamp<qsizetype>(offset, 0, total);
    const qsizetype to = limit < 0 ? total : std::min<qsizetype>(total, from + limit);
    return {from, to};
}

SearchPage search_index(BibleDatabase &db, const VerseTextIndex &index, const QStringList &terms,
                        const QStringList &books, int limit, int offset, const QString &mode)
{
    std::optional<std::vector<bool>> allowed;
    // Without a book list no filter is built, and a null pointer lets every book through.
    if (!books.isEmpty())
        allowed = allowed_book_values(db, index, books);
    // Any mode other than MODE_CONTIGUOUS allows gaps.
    const bool gap = mode != MODE_CONTIGUOUS;
    // A word-reading index rebuilds the phrases from the comma-joined terms, whose words
    // search_scripture joined with spaces; otherwise the terms go to match as they are.
    const std::vector<int> rows = index.reads_words()
                                      ? index.match_words(word_search_phrases(terms.join(u',')), gap,
                                                          allowed ? &*allowed : nullptr)
                                      : index.match(terms, gap, allowed ? &*allowed : nullptr);
    const qsizetype total = qsizetype(rows.size());
    const auto [from, to] = page_bounds(total, limit, offset);
    QList<PageRow> page;
    for (qsizetype i = from; i < to; ++i) {
        const int row = rows[size_t(i)];
        page.append({index.book(row), index.chapter(row), index.verse(row), index.raw_text(row)});
    }
    // total counts every match, but only the page's rows become results.
    return {int(total), results_of(db, page)};
}

} // namespace

QStringList split_search_terms(const QString &text)
{
    // \s must cover the ideographic space U+3000 that Chinese input methods type.
    static const QRegularExpression separators(u"[\\s，,、]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QStringList terms;
    for (const QString &piece : text.trimmed().split(separators)) {
        // Empty pieces and pieces made only of wildcards are dropped.
        const QString term = without_wildcards(piece);
        if (!term.isEmpty())
            terms.append(term);
    }
    return terms;
}

QString normalize_search_query(const QString &text)
{
    // The terms are joined with nothing between them: "神 爱" becomes "神爱".
    return split_search_terms(text).join(QString());
}

QStringList search_highlight_characters(const QString &text)
{
    return code_points(normalize_search_query(text));
}

QString gap_like_pattern(const QString &term)
{
    const QString cleaned = without_wildcards(term);
    if (cleaned.isEmpty())
        return {};
    // Any text may fall between the characters: "世人" gives "%世%人%".
    return u'%' + code_points(cleaned).join(u'%') + u'%';
}

QString contiguous_like_pattern(const QString &term)
{
    const QString cleaned = without_wildcards(term);
    if (cleaned.isEmpty())
        return {};
    // The term must appear unbroken: "世人" gives "%世人%".
    return u'%' + cleaned + u'%';
}

QString search_pattern(const QString &term, const QString &mode)
{
    return mode == MODE_CONTIGUOUS ? contiguous_like_pattern(term) : gap_like_pattern(term);
}

SearchPage search_scripture(BibleDatabase &db, const QString &query, const QStringList &books, int limit, int offset,
                            const QString &mode)
{
    const bool words = reads_by_words(db);
    // Phrases keep their spaces; they travel to the index as the query's comma-separated pieces.
    QStringList terms;
    if (words) {
        for (const QStringList &phrase : word_search_phrases(query))
            terms.append(phrase.join(u' '));
    } else {
        terms = split_search_terms(query);
    }
    // A query with no terms returns an empty page before the database is touched.
    if (terms.isEmpty())
        return {0, {}};
    // A closed database fails in the SQL path, as every other query on it does.
    if (db.conn()) {
        const std::shared_ptr<const VerseTextIndex> index =
            db.verse_text_index().obtain(db.conn(), [&db] { return verse_table_source(db); });
        // Without an index the search falls through to the SQL paths below.
        if (index)
            return search_index(db, *index, terms, books, limit, offset, mode);
    }
    if (words)
        return search_words_by_scan(db, query, books, limit, offset, mode);
    return search_scripture_by_like(db, query, books, limit, offset, mode);
}

bool reads_by_words(const BibleDatabase &db)
{
    const QString language = db.info().value(u"language"_s).trimmed().toLower();
    if (language.isEmpty())
        return false;
    // Scripts written without spaces between words.
    for (const char16_t *unspaced : {u"zh", u"yue", u"lzh", u"ja", u"ko", u"th", u"lo", u"km", u"my"}) {
        const QString code = QString::fromUtf16(unspaced);
        // A code matches alone or followed by "-" or "_": "zh-hans" and "ja_jp" count as unspaced,
        // "zha" does not. An empty language reads by characters.
        if (language == code || language.startsWith(code + u'-') || language.startsWith(code + u'_'))
            return false;
    }
    return true;
}

SearchPage search_words_by_scan(BibleDatabase &db, const QString &query, const QStringList &books, int limit,
                                int offset, const QString &mode)
{
    const QList<QStringList> phrases = word_search_phrases(query);
    if (phrases.isEmpty())
        return {0, {}};
    // LIKE folds ASCII letters only, so only ASCII words sieve; an apostrophe matches both
    // spellings of it ("'" and "’") as the one-character wildcard.
    QVariantList values;
    QStringList likes;
    const QString text_col = BibleDatabase::_quote(db.text_col());
    for (const QStringList &phrase : phrases) {
        for (QString word : phrase) {
            // Only ASCII words narrow the SQL; words_match decides on every row. With no ASCII
            // word and no books, every verse is scanned.
            const bool ascii = std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (!ascii)
                continue;
            // "don't" becomes the pattern "%don_t%".
            word.replace(u'\'', u'_');
            values.append(QString(u'%' + word + u'%'));
            likes.append(text_col + u" LIKE ?"_s + QString::number(values.size()));
        }
    }
    QStringList conditions = likes;
    if (!books.isEmpty())
        conditions.append(scope_condition(db, books, values));
    const QString where = conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
    SqliteStatement rows(db.conn(), u"SELECT "_s + BibleDatabase::_quote(db.book_col()) + u", "_s
                                        + BibleDatabase::_quote(db.chapter_col()) + u", "_s
                                        + BibleDatabase::_quote(db.verse_col()) + u", "_s + text_col + u" FROM "_s
                                        + BibleDatabase::_quote(db.verse_table()) + where + u" ORDER BY rowid"_s);
    if (!rows.ok())
        throw RuntimeError(rows.error());
    for (int i = 0; i < values.size(); ++i)
        rows.bind(i + 1, values[i]);
    const QHash<QString, QString> name_by_id = book_names_by_id(db);
    const bool gap = mode != MODE_CONTIGUOUS;
    // The total is known only after the scan, so bounds are taken against an unlimited total: with
    // limit 10 and offset 20, matches 20 to 29 are kept while every match is counted.
    const auto [from, to] = page_bounds(std::numeric_limits<qsizetype>::max(), limit, offset);
    qsizetype total = 0;
    QList<PageRow> page;
    while (rows.next()) {
        const QString text = rows.text(3);
        if (!words_match(verse_words(text), phrases, gap))
            continue;
        if (total >= from && total < to)
            page.append({result_book_name(rows.value(0), name_by_id), result_integer(rows.value(1)),
                         result_integer(rows.value(2)), text});
        ++total;
    }
    fail_on(rows);
    return {int(total), results_of(db, page)};
}

VerseTableSource verse_table_source(const BibleDatabase &db)
{
    // Everything the index needs to build from, taken from the database at this moment.
    return {db.path(),      db.verse_table(), db.book_col(),         db.chapter_col(),
            db.verse_col(), db.text_col(),    book_names_by_id(db), reads_by_words(db)};
}

void prepare_scripture_search(BibleDatabase &db)
{
    // A closed database starts no build.
    if (db.conn())
        db.verse_text_index().build_in_background(verse_table_source(db));
}

SearchPage search_scripture_by_like(BibleDatabase &db, const QString &query, const QStringList &books, int limit,
                                    int offset, const QString &mode)
{
    QStringList patterns;
    for (const QString &term : split_search_terms(query)) {
        const QString pattern = search_pattern(term, mode);
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    if (patterns.isEmpty())
        return {0, {}};

    // Every value travels as a bound parameter; "%" and "_" never survive into a term, so no
    // ESCAPE clause is needed and quotes or backslashes in the query are plain characters.
    QVariantList values;
    QStringList likes;
    const QString text_col = BibleDatabase::_quote(db.text_col());
    for (const QString &pattern : std::as_const(patterns)) {
        values.append(pattern);
        likes.append(text_col + u" LIKE ?"_s + QString::number(values.size()));
    }
    // The term conditions are grouped before the scope condition is joined with AND.
    QString condition = u'(' + likes.join(u" AND "_s) + u')';
    if (!books.isEmpty())
        condition += u" AND "_s + scope_condition(db, books, values);

    const QString table = BibleDatabase::_quote(db.verse_table());
    int total = 0;
    {
        // The count binds the same values in the same order as the page query.
        SqliteStatement count(db.conn(), u"SELECT count(*) FROM "_s + table + u" WHERE "_s + condition);
        if (!count.ok())
            throw RuntimeError(count.error());
        for (int i = 0; i < values.size(); ++i)
            count.bind(i + 1, values[i]);
        if (count.next())
            total = int(count.integer(0));
        fail_on(count);
    }

    // Limit and offset are numbered after every term and scope value.
    const QString limit_param = u'?' + QString::number(values.size() + 1);
    const QString offset_param = u'?' + QString::number(values.size() + 2);
    SqliteStatement page(db.conn(), u"SELECT "_s + BibleDatabase::_quote(db.book_col()) + u", "_s
                                        + BibleDatabase::_quote(db.chapter_col()) + u", "_s
                                        + BibleDatabase::_quote(db.verse_col()) + u", "_s + text_col + u" FROM "_s
                                        + table + u" WHERE "_s + condition + u" ORDER BY rowid LIMIT "_s
                                        + limit_param + u" OFFSET "_s + offset_param);
    if (!page.ok())
        throw RuntimeError(page.error());
    for (int i = 0; i < values.size(); ++i)
        page.bind(i + 1, values[i]);
    // SQLite reads a negative limit as no limit; page_bounds mirrors this for the other paths.
    page.bind(int(values.size()) + 1, qint64(limit));
    page.bind(int(values.size()) + 2, qint64(offset));

    const QHash<QString, QString> name_by_id = book_names_by_id(db);
    // Read the page completely before resolving labels: the label lookups run their own queries.
    QList<PageRow> rows;
    while (page.next()) {
        // Stored book values are turned into book names through the id table.
        rows.append({result_book_name(page.value(0), name_by_id), result_integer(page.value(1)),
                     result_integer(page.value(2)), page.text(3)});
    }
    fail_on(page);
    return {total, results_of(db, rows)};
}

std::optional<ScriptureSelection> result_selection(BibleDatabase &db, const SearchResult &result)
{
    // An empty book, or a chapter with no verses, gives no selection.
    if (result.book.isEmpty())
        return std::nullopt;
    const int count = db.get_verse_count(result.book, result.chapter);
    if (count <= 0)
        return std::nullopt;
    int verse = result.verse;
    // A ranged label such as "3-5" selects its first verse, 3; an unreadable start keeps
    // result.verse.
    if (result.verse_label.contains(u'-')) {
        bool ok = false;
        const int first = result.verse_label.section(u'-', 0, 0).trimmed().toInt(&ok);
        if (ok)
            verse = first;
    }
    // The verse is kept within the chapter: verse 40 in a chapter of 31 becomes 31.
    verse = std::clamp(verse, 1, count);
    return ScriptureSelection::single_chapter(result.book, result.chapter, verse, verse, count);
}

} // namespace veridane
