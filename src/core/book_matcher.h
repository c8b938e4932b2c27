// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds books by their pinyin code (by prefix, by exact code, and the one book a query settles)
// and by the names operators paste: the full name, the short name, or its customary variant.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace veridane {

class BibleDatabase;

class BookMatcher
{
public:
    // Reads the book index once; it does not change while the program runs.
    explicit BookMatcher(const BibleDatabase &database);

    // Trimmed, lower-cased, without spaces, ".", "_" and "-"; null gives "".
    static QString normalize(const QString &value);
    static QString normalize(const QVariant &value);

    // The book's normalised code; "" for an unknown book or one without a code.
    QString code(const QString &book) const;
    // Books whose code begins with the normalised query, in book order; cached per query.
    QStringList candidates(const QString &query) const;
    // The first book, in book order, whose code equals the normalised query.
    std::optional<QString> exact(const QString &query) const;
    // The book the query settles: a one-character query with one candidate, or a single
    // candidate whose code is the whole query. A code that begins another book's code settles
    // nothing, so both books stay candidates.
    std::optional<QString> unique_match(const QString &query) const;

    struct NamePrefix
    {
        QString book;
        int length = 0; // characters of the text the name took
    };
    // The book whose full name ("约翰福音"), short name ("约", "林前") or variant ("约壹" for "约一")
    // the text begins with, the longest name winning; absent when none does.
    std::optional<NamePrefix> name_prefix(const QString &text) const;

private:
    QList<std::pair<QString, QString>> m_books; // (full name, code) in book order
    QList<std::pair<QString, QString>> m_names; // (name, full name), longest name first
    QHash<QString, QString> m_codes;
    mutable QHash<QString, QStringList> m_cache;
};

} // namespace veridane
