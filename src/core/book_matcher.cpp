// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/book_matcher.h"

#include "core/bible_database.h"

#include <QSet>

#include <algorithm>

namespace veridane {

namespace {

// 约一 is also written 约壹, 约翰一书 also 约翰壹书: the formal numerals of printed references.
QString formal_numerals(QString name)
{
    name.replace(u'一', u'壹');
    name.replace(u'二', u'贰');
    name.replace(u'三', u'叁');
    return name;
}

} // namespace

BookMatcher::BookMatcher(const BibleDatabase &database)
{
    const QHash<QString, BookMeta> &meta = database.book_meta();
    for (const QString &book : database.book_names()) {
        const auto it = meta.constFind(book);
        const QString code = it == meta.constEnd() ? QString() : normalize(it->pinyin);
        m_books.append({book, code});
        m_codes.insert(book, code);
    }

    QSet<QString> seen;
    const auto add_name = [this, &seen](const QString &name, const QString &book) {
        const QString trimmed = name.trimmed();
        // Latin letters are pinyin codes' business; a name must carry a Chinese character.
        const bool chinese = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() > 0x2E7F; });
        if (!chinese || seen.contains(trimmed))
            return;
        seen.insert(trimmed);
        m_names.append({trimmed, book});
    };
    for (const QString &book : database.book_names()) {
        const auto it = meta.constFind(book);
        QStringList names{book, database._short_name(book)};
        if (it != meta.constEnd())
            names.append(it->short_name);
        for (const QString &name : std::as_const(names)) {
            add_name(name, book);
            add_name(formal_numerals(name), book);
        }
    }
    // Longest first, so that 约一 wins over 约 and 歌罗西书 over 歌; ties keep book order.
    std::stable_sort(m_names.begin(), m_names.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

std::optional<BookMatcher::NamePrefix> BookMatcher::name_prefix(const QString &text) const
{
    for (const auto &[name, book] : m_names) {
        if (text.startsWith(name))
            return NamePrefix{book, int(name.size())};
    }
    return std::nullopt;
}

QString BookMatcher::normalize(const QString &value)
{
    QString text = value.trimmed().toLower();
    text.removeIf([](QChar c) { return c == u' ' || c == u'.' || c == u'_' || c == u'-'; });
    return text;
}

QString BookMatcher::normalize(const QVariant &value)
{
    return value.isNull() ? QString() : normalize(value.toString());
}

QString BookMatcher::code(const QString &book) const
{
    return m_codes.value(book);
}

QStringList BookMatcher::candidates(const QString &query) const
{
    const QString key = normalize(query);
    if (key.isEmpty())
        return {};
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    QStringList found;
    for (const auto &[book, code] : m_books) {
        if (code.startsWith(key))
            found.append(book);
    }
    m_cache.insert(key, found);
    return found;
}

std::optional<QString> BookMatcher::exact(const QString &query) const
{
    const QString key = normalize(query);
    // A book without a code must not be found by an empty query: it has no letters to type.
    if (key.isEmpty())
        return std::nullopt;
    for (const auto &[book, code] : m_books) {
        if (code == key)
            return book;
    }
    return std::nullopt;
}

std::optional<QString> BookMatcher::unique_match(const QString &query) const
{
    const QStringList found = candidates(query);
    if (found.size() != 1)
        return std::nullopt;
    if (query.size() == 1 || code(found.first()) == normalize(query))
        return found.first();
    return std::nullopt;
}

} // namespace veridane
