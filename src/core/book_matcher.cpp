// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/book_matcher.h"

#include "core/bible_database.h"

namespace veridane {

BookMatcher::BookMatcher(const BibleDatabase &database)
{
    const QHash<QString, BookMeta> &meta = database.book_meta();
    for (const QString &book : database.book_names()) {
        const auto it = meta.constFind(book);
        const QString code = it == meta.constEnd() ? QString() : normalize(it->pinyin);
        m_books.append({book, code});
        m_codes.insert(book, code);
    }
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
