// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The full-text search answered from the verse texts in memory must give exactly what the SQL
// LIKE search gives: the same totals, rows, order, pages and logical labels.
#include "core/bible_database.h"
#include "core/scripture_search.h"
#include "core/sqlite_statement.h"
#include "core/verse_text_index.h"
#include "core/verse_text_index_slot.h"
#include "support/fixture_db.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <thread>

using namespace veridane;
using veridane::test::exec_sql;

namespace {

QString describe(const SearchPage &page)
{
    QStringList rows;
    for (const SearchResult &r : page.second.mid(0, 12))
        rows.append(QStringLiteral("%1 %2:%3 [%4] %5").arg(r.book).arg(r.chapter).arg(r.verse).arg(r.verse_label, r.text));
    return QStringLiteral("total %1: ").arg(page.first) + rows.join(QStringLiteral(" | "));
}

// Empty when the in-memory search equals the SQL one: every row at once, then one page.
QString difference(BibleDatabase &db, const QString &query, const QStringList &books, const QString &mode, int offset,
                   SearchPage *reference = nullptr)
{
    const SearchPage all = search_scripture_by_like(db, query, books, -1, 0, mode);
    if (reference)
        *reference = all;
    const QString what = QStringLiteral("\"%1\" %2 in [%3]: ").arg(query, mode, books.join(u','));
    const SearchPage memory = search_scripture(db, query, books, -1, 0, mode);
    if (memory != all)
        return what + u"\n  memory " + describe(memory) + u"\n  sql    " + describe(all);
    const SearchPage page = search_scripture(db, query, books, 10, offset, mode);
    const SearchPage expected{all.first, all.second.mid(offset, 10)};
    if (page != expected)
        return what + QStringLiteral("page at %1\n  memory ").arg(offset) + describe(page) + u"\n  sql    "
               + describe(expected);
    return {};
}

// Whole code points, so that a substring never splits a surrogate pair.
QStringList code_points(const QString &text)
{
    QStringList points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        points.append(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return points;
}

} // namespace

class TestVerseTextIndex : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_standard;
    QString m_awkward;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_standard = veridane::test::make_standard_fixture(m_dir.path());
        // Rows SQL reads in surprising ways. The book column has no declared type, so 1, 1.0 and
        // '1' are stored as they come: the scope's "IN (1)" takes the first two, not the text.
        // LIKE stops at a NUL, finds numbers stored in the text column as their text, and folds
        // ASCII letters only. Rowid order is not book order.
        m_awkward = m_dir.filePath(QStringLiteral("awkward.db"));
        exec_sql(m_awkward,
                 {QStringLiteral("CREATE TABLE Bible (Book, Chapter, Verse, Scripture)"),
                  QStringLiteral("CREATE TABLE Books (id INTEGER, ShortName TEXT, Pinyin TEXT, LongName TEXT)"),
                  QStringLiteral("INSERT INTO Books VALUES (1, '创', 'csj', '创世记'), (2, '出', 'cajj', '出埃及记')"),
                  QStringLiteral("INSERT INTO Bible VALUES (2, 1, 1, 'Love ABC 爱'), (1, 1, 1, '爱心爱'), "
                                 "(1.0, 1, 2, 'abc' || char(0) || 'hidden 爱'), ('1', 1, 3, 12345), (1, 1, 4, 1.5), "
                                 "(NULL, 1, 1, '无书之爱'), ('Genesis', 1, 1, '\U00020000爱\U00020000 love'), "
                                 "(1, 1, 5, NULL), (1, 1, 6, ''), (2, 1, 2, '爱'), (2, 1, 3, '-'), "
                                 "(2, '1', ' 4', 'AbC，爱 心')")});
    }

    void equals_sql_on_awkward_rows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("gap_total"); // without a scope
        QTest::addColumn<int>("contiguous_total");
        QTest::newRow("ascii without case") << QStringLiteral("ABC") << 3 << 3;
        QTest::newRow("nothing after a NUL") << QStringLiteral("hidden") << 0 << 0;
        QTest::newRow("integer stored as text") << QStringLiteral("234") << 1 << 1;
        QTest::newRow("real stored as text") << QStringLiteral("1.5") << 1 << 1;
        QTest::newRow("digits apart") << QStringLiteral("15") << 2 << 0;
        QTest::newRow("one character") << QStringLiteral("爱") << 6 << 6;
        QTest::newRow("a character twice") << QStringLiteral("爱爱") << 1 << 0;
        QTest::newRow("order matters") << QStringLiteral("心爱") << 1 << 1;
        QTest::newRow("two terms") << QStringLiteral("爱 心") << 2 << 2;
        QTest::newRow("supplementary plane") << QStringLiteral("\U00020000爱") << 1 << 1;
        QTest::newRow("supplementary twice") << QStringLiteral("\U00020000\U00020000") << 1 << 0;
        QTest::newRow("merge placeholder") << QStringLiteral("-") << 1 << 1;
        QTest::newRow("mixed terms") << QStringLiteral("Love、爱") << 2 << 2;
        QTest::newRow("letters apart") << QStringLiteral("LV") << 2 << 0;
        QTest::newRow("row without a book") << QStringLiteral("无书") << 1 << 1;
        QTest::newRow("absent character") << QStringLiteral("爱z") << 0 << 0;
    }

    void equals_sql_on_awkward_rows()
    {
        QFETCH(QString, query);
        QFETCH(int, gap_total);
        QFETCH(int, contiguous_total);
        BibleDatabase db(m_awkward);
        QCOMPARE(search_scripture(db, query, {}, 10, 0, MODE_GAP).first, gap_total);
        QVERIFY2(db.verse_text_index().ready(), "the search did not use the texts in memory");
        QCOMPARE(search_scripture(db, query, {}, 10, 0, MODE_CONTIGUOUS).first, contiguous_total);
        const QList<QStringList> scopes{{},
                                        {QStringLiteral("创世记")},
                                        {QStringLiteral("出埃及记"), QStringLiteral("创世记"), QStringLiteral("出埃及记")},
                                        {QStringLiteral("Genesis")},
                                        {QStringLiteral("多马福音")}};
        for (const QStringList &books : scopes) {
            for (const QString &mode : {MODE_GAP, MODE_CONTIGUOUS}) {
                for (const int offset : {0, 1, 7}) {
                    const QString diff = difference(db, query, books, mode, offset);
                    QVERIFY2(diff.isEmpty(), qPrintable(diff));
                }
            }
        }
    }

    // A few hundred queries drawn from the real text with a fixed seed: pieces of verses of one
    // to six characters, characters picked in order out of a verse (gap mode's case), several
    // terms, pieces of different verses run together (mostly no match); with and without a
    // scope, in both modes.
    void equals_sql_on_the_real_text()
    {
        const QString path = veridane::test::real_database_path();
        if (path.isEmpty())
            QSKIP("the full scripture database is not present (VERIDANE_REAL_DB)");
        BibleDatabase db(path);
        QList<QStringList> verses;
        {
            SqliteStatement stmt(db.conn(), QStringLiteral("SELECT Scripture FROM Bible ORDER BY rowid"));
            while (stmt.next()) {
                if (!BibleDatabase::is_placeholder(stmt.text(0)))
                    verses.append(code_points(stmt.text(0)));
            }
        }
        QVERIFY(verses.size() > 30000);
        const QStringList books = db.book_names();

        QRandomGenerator random(20260417);
        const auto pick = [&](qsizetype size) { return qsizetype(random.bounded(int(size))); };
        const auto piece = [&](const QStringList &verse, int length) {
            const qsizetype start = pick(std::max<qsizetype>(1, verse.size() - length + 1));
            return verse.mid(start, length).join(QString());
        };
        QStringList queries{QStringLiteral("-"), QStringLiteral("爱永不止息"), QStringLiteral("井旁那里")};
        for (int i = 0; i < 150; ++i)
            queries.append(piece(verses[pick(verses.size())], 1 + random.bounded(6)));
        for (int i = 0; i < 60; ++i) {
            const QStringList &verse = verses[pick(verses.size())];
            QList<qsizetype> at;
            const int count = std::min<int>(int(verse.size()), 2 + random.bounded(4));
            while (at.size() < count) {
                const qsizetype position = pick(verse.size());
                if (!at.contains(position))
                    at.append(position);
            }
            std::sort(at.begin(), at.end());
            QString query;
            for (const qsizetype position : at)
                query += verse[position];
            queries.append(query);
        }
        const QStringList joins{QStringLiteral(" "), QStringLiteral("，"), QStringLiteral("、")};
        for (int i = 0; i < 60; ++i) {
            const QStringList &verse = verses[pick(verses.size())];
            QStringList terms;
            for (int t = 2 + random.bounded(2); t > 0; --t)
                terms.append(piece(random.bounded(10) < 7 ? verse : verses[pick(verses.size())], 1 + random.bounded(3)));
            queries.append(terms.join(joins[pick(joins.size())]));
        }
        for (int i = 0; i < 30; ++i) {
            QString query;
            for (int c = 4 + random.bounded(3); c > 0; --c)
                query += piece(verses[pick(verses.size())], 1);
            queries.append(query);
        }

        int empty = 0, several_pages = 0, scoped = 0, merged = 0;
        for (const QString &query : std::as_const(queries)) {
            QStringList scope;
            switch (random.bounded(4)) {
            case 2:
                for (int n = 1 + random.bounded(8); n > 0; --n)
                    scope.append(books[pick(books.size())]);
                break;
            case 3: {
                const qsizetype first = pick(books.size());
                scope = books.mid(first, 1 + pick(books.size() - first));
                break;
            }
            default:
                break;
            }
            scoped += scope.isEmpty() ? 0 : 1;
            for (const QString &mode : {MODE_GAP, MODE_CONTIGUOUS}) {
                const int total = search_scripture(db, query, scope, 10, 0, mode).first;
                const int offset = total > 0 ? random.bounded(total) / 10 * 10 : 0;
                SearchPage reference;
                const QString diff = difference(db, query, scope, mode, offset, &reference);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
                empty += reference.first == 0 ? 1 : 0;
                several_pages += reference.first > 20 ? 1 : 0;
                merged += std::any_of(reference.second.cbegin(), reference.second.cend(),
                                      [](const SearchResult &r) { return r.verse_label.contains(u'-'); });
            }
        }
        QVERIFY(db.verse_text_index().ready());
        // The draw must have covered what it is meant to: misses, long lists, scopes, merged verses.
        QVERIFY2(empty >= 20, qPrintable(QString::number(empty)));
        QVERIFY2(several_pages >= 50, qPrintable(QString::number(several_pages)));
        QVERIFY2(scoped >= 100, qPrintable(QString::number(scoped)));
        QVERIFY2(merged >= 5, qPrintable(QString::number(merged)));
    }

    // One index matched from several threads at once gives what one thread gets.
    void threads_share_one_index()
    {
        BibleDatabase db(m_standard);
        const std::shared_ptr<const VerseTextIndex> index = VerseTextIndex::build(db.conn(), verse_table_source(db));
        QVERIFY(index);
        const QList<QStringList> queries{{QStringLiteral("神")},
                                         {QStringLiteral("神"), QStringLiteral("灯")},
                                         {QStringLiteral("耶和华牧者")},
                                         {QStringLiteral("道与神")},
                                         {QStringLiteral("光"), QStringLiteral("路上")}};
        std::vector<std::vector<int>> expected;
        for (const QStringList &terms : queries) {
            for (const bool gap : {true, false})
                expected.push_back(index->match(terms, gap));
        }
        QVERIFY(std::any_of(expected.cbegin(), expected.cend(), [](const auto &rows) { return rows.size() > 20; }));

        std::vector<int> mismatches(4, 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < mismatches.size(); ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round) {
                    size_t i = 0;
                    for (const QStringList &terms : queries) {
                        for (const bool gap : {true, false})
                            mismatches[t] += index->match(terms, gap) != expected[i++] ? 1 : 0;
                    }
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(mismatches, std::vector<int>(4, 0));
    }

    // Searches right after start-up meet a worker still reading: they are answered by SQL until
    // it is done and by the texts in memory after, the same either way. A database closed while
    // the worker reads must stop it, not wait for or crash on it.
    void searches_while_the_worker_reads()
    {
        const QString path = veridane::test::real_database_path().isEmpty() ? m_standard
                                                                            : veridane::test::real_database_path();
        for (int round = 0; round < 3; ++round) {
            BibleDatabase db(path);
            prepare_scripture_search(db);
            const QString diff = difference(db, QStringLiteral("神 灯"), {}, MODE_GAP, 10);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        BibleDatabase db(path);
        prepare_scripture_search(db);
        prepare_scripture_search(db);
        db.verse_text_index().wait();
        QVERIFY(db.verse_text_index().ready());
        QVERIFY(!db.verse_text_index().failed());
        const QString diff = difference(db, QStringLiteral("神 灯"), {}, MODE_CONTIGUOUS, 10);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The worker opens the file anew; when it cannot, the search stays on SQL and still answers.
    void falls_back_to_sql_when_the_worker_cannot_read()
    {
        const QString path = m_dir.filePath(QStringLiteral("vanishing.db"));
        QVERIFY(QFile::copy(m_standard, path));
        BibleDatabase db(path);
        QVERIFY(QFile::remove(path)); // the open connection keeps reading the removed file
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("verse texts not held in memory")));
        prepare_scripture_search(db);
        db.verse_text_index().wait();
        QVERIFY(db.verse_text_index().failed());
        QVERIFY(!db.verse_text_index().ready());
        SearchPage reference;
        const QString diff = difference(db, QStringLiteral("神"), {QStringLiteral("创世记")}, MODE_GAP, 10, &reference);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QVERIFY(reference.first > 10);
    }
};

QTEST_GUILESS_MAIN(TestVerseTextIndex)
#include "tst_verse_text_index.moc"
