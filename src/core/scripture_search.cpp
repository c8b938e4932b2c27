// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scripture_search.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "core/sqlite_statement.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

QString without_wildcards(QString term)
{
    term.remove(u'%');
    term.remove(u'_');
    return term;
}

// Whole code points, so that a character outside the BMP is never split into its surrogates.
QStringList code_points(const QString &text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        characters.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return characters;
}

int integer_of(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) && std::abs(number) < 2e9 ? int(number) : 0;
    }
    default:
        return value.toString().trimmed().toInt();
    }
}

void fail_on(const SqliteStatement &stmt)
{
    if (!stmt.error().isEmpty())
        throw RuntimeError(stmt.error());
}

} // namespace

QStringList split_search_terms(const QString &text)
{
    // \s must cover the ideographic space U+3000 that Chinese input methods type.
    static const QRegularExpression separators(u"[\\s，,、]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    QStringList terms;
    for (const QString &piece : text.trimmed().split(separators)) {
        const QString term = without_wildcards(piece);
        if (!term.isEmpty())
            terms.append(term);
    }
    return terms;
}

QString normalize_search_query(const QString &text)
{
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
    return u'%' + code_points(cleaned).join(u'%') + u'%';
}

QString contiguous_like_pattern(const QString &term)
{
    const QString cleaned = without_wildcards(term);
    if (cleaned.isEmpty())
        return {};
    return u'%' + cleaned + u'%';
}

QString search_pattern(const QString &term, const QString &mode)
{
    return mode == MODE_CONTIGUOUS ? contiguous_like_pattern(term) : gap_like_pattern(term);
}

SearchPage search_scripture(BibleDatabase &db, const QString &query, const QStringList &books, int limit, int offset,
                            const QString &mode)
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
    QString condition = u'(' + likes.join(u" AND "_s) + u')';

    if (!books.isEmpty()) {
        QStringList placeholders;
        QSet<QString> seen;
        for (const QString &book : books) {
            if (seen.contains(book))
                continue;
            seen.insert(book);
            values.append(db.stored_key(book));
            placeholders.append(u'?' + QString::number(values.size()));
        }
        condition += u" AND "_s + BibleDatabase::_quote(db.book_col()) + u" IN ("_s + placeholders.join(u", "_s)
                     + u')';
    }

    const QString table = BibleDatabase::_quote(db.verse_table());
    int total = 0;
    {
        SqliteStatement count(db.conn(), u"SELECT count(*) FROM "_s + table + u" WHERE "_s + condition);
        if (!count.ok())
            throw RuntimeError(count.error());
        for (int i = 0; i < values.size(); ++i)
            count.bind(i + 1, values[i]);
        if (count.next())
            total = int(count.integer(0));
        fail_on(count);
    }

    QList<SearchResult> results;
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
    page.bind(int(values.size()) + 1, qint64(limit));
    page.bind(int(values.size()) + 2, qint64(offset));

    QHash<QString, QString> name_by_id;
    const QHash<QString, BookMeta> &meta = db.book_meta();
    for (auto it = meta.cbegin(); it != meta.cend(); ++it) {
        if (!it->id.isNull())
            name_by_id.insert(it->id.toString().trimmed(), it.key());
    }

    struct Row
    {
        QString book;
        int chapter;
        int verse;
        QString raw_text;
    };
    // Read the page completely before resolving labels: the label lookups run their own queries.
    QList<Row> rows;
    while (page.next()) {
        const QVariant raw_book = page.value(0);
        const QString key = raw_book.isNull() ? QString() : raw_book.toString().trimmed();
        rows.append({name_by_id.value(key, raw_book.toString()), integer_of(page.value(1)),
                     integer_of(page.value(2)), page.text(3)});
    }
    fail_on(page);

    for (const Row &row : std::as_const(rows)) {
        const VersePair info = db.get_verse_display_info(row.book, row.chapter, row.verse);
        results.append({row.book, db._short_name(row.book), row.chapter, row.verse, info.first,
                        info.second.isEmpty() ? row.raw_text : info.second});
    }
    return {total, results};
}

std::optional<ScriptureSelection> result_selection(BibleDatabase &db, const SearchResult &result)
{
    if (result.book.isEmpty())
        return std::nullopt;
    const int count = db.get_verse_count(result.book, result.chapter);
    if (count <= 0)
        return std::nullopt;
    int verse = result.verse;
    if (result.verse_label.contains(u'-')) {
        bool ok = false;
        const int first = result.verse_label.section(u'-', 0, 0).trimmed().toInt(&ok);
        if (ok)
            verse = first;
    }
    verse = std::clamp(verse, 1, count);
    return ScriptureSelection::single_chapter(result.book, result.chapter, verse, verse, count);
}

} // namespace veridane
