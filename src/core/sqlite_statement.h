// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A prepared SQLite statement with bound values; finalised when it goes out of scope.

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace veridane {

class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }

    // Binds by 1-based position; a QVariant keeps its SQLite storage class (int, real, text, null).
    void bind(int index, const QVariant &value);
    // Steps once; false when done or on error (see error()).
    bool next();

    int column_count() const;
    QString column_name(int column) const;
    bool is_null(int column) const;
    int column_type(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    QVariant value(int column) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

} // namespace veridane
