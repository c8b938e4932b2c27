// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/bible_database.h"
#include "core/errors.h"
#include "core/scripture_search.h"
#include "core/sqlite_statement.h"
#include "support/fixture_db.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace veridane;
using veridane::test::exec_sql;
using veridane::test::insert_rows;

namespace QTest {
// Specialising QTest::toString lets QCOMPARE print both SearchResult values on a mismatch. The
// qstrdup copy is on the heap because QTest frees the returned string itself.
template<>
char *toString(const SearchResult &r)
{
    return qstrdup(QStringLiteral("%1 %2:%3 [%4] %5").arg(r.book).arg(r.chapter).arg(r.verse).arg(r.verse_label, r.text)
                       .toUtf8());
}
} // namespace QTest

namespace {

// Independent count straight from SQLite, for comparing against search_scripture.
int sql_count(const QString &path, const QString &sql, const QVariantList &values = {})
{
    // The database is opened read-only, and count stays -1 when the statement yields no row.
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    int count = -1;
    {
        // The inner scope destroys the statement before sqlite3_close runs on its handle.
        SqliteStatement stmt(handle, sql);
        // SQLite parameters are 1-based, so values[0] binds ?1.
        for (int i = 0; i < values.size(); ++i)
            stmt.bind(i + 1, values[i]);
        if (stmt.next())
            count = int(stmt.integer(0));
    }
    sqlite3_close(handle);
    return count;
}

// Each result is written as "book chapter:label", using the verse label rather than the verse
// number, so a merged verse reads like "创世记 24:29-30".
QStringList references(const QList<SearchResult> &results)
{
    QStringList refs;
    for (const SearchResult &r : results)
        refs.append(QStringLiteral("%1 %2:%3").arg(r.book).arg(r.chapter).arg(r.verse_label));
    return refs;
}

} // namespace

class TestScriptureSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the shared standard fixture, built once in initTestCase and only read by the tests.
    QString m_standard;
    // Counter for fresh_path. It is pre-incremented, so the first fresh database is db1.sqlite and
    // no two small fixtures share a file.
    int m_counter = 0;

    QString fresh_path() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_counter)); }

    // A handful of rows in a chosen rowid order: (book id, chapter, verse, text). Books 1 and 2
    // are 创世记 and 出埃及记; other ids are left out of the books table on purpose.
    QString small_fixture(const QList<QVariantList> &rows)
    {
        // Rows are inserted in list order, so their rowids follow the order the caller gives.
        const QString path = fresh_path();
        exec_sql(path, {QStringLiteral("CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"),
                        QStringLiteral("CREATE TABLE Books (id INTEGER, ShortName TEXT, Pinyin TEXT, LongName TEXT)"),
                        QStringLiteral("INSERT INTO Books VALUES (1, '创', 'csj', '创世记'), (2, '出', 'cajj', '出埃及记')")});
        insert_rows(path, QStringLiteral("INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"), rows);
        return path;
    }

private Q_SLOTS:
    // initTestCase runs before every other slot, so each test can open m_standard.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_standard = veridane::test::make_standard_fixture(m_dir.path());
    }

    // Separators include the ASCII comma, the enumeration comma, the full-width comma, the
    // ideographic space, and tabs, newlines and spaces. Runs of separators collapse and edges are
    // trimmed. % and _ are removed inside a term, a piece that becomes empty vanishes, and quotes
    // and backslashes are kept as text.
    void splits_terms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("ascii comma") << QStringLiteral("爱,盼望") << QStringList{QStringLiteral("爱"), QStringLiteral("盼望")};
        QTest::newRow("enumeration comma") << QStringLiteral("爱、盼望") << QStringList{QStringLiteral("爱"), QStringLiteral("盼望")};
        QTest::newRow("ideographic space") << QStringLiteral("爱\u3000盼望") << QStringList{QStringLiteral("爱"), QStringLiteral("盼望")};
        QTest::newRow("full-width comma, runs, edges")
            << QStringLiteral(" \t爱 ，, 、盼望\n ") << QStringList{QStringLiteral("爱"), QStringLiteral("盼望")};
        QTest::newRow("wildcards removed inside a term") << QStringLiteral("爱%永_不") << QStringList{QStringLiteral("爱永不")};
        QTest::newRow("wildcard-only piece dropped") << QStringLiteral("爱 %_ 望") << QStringList{QStringLiteral("爱"), QStringLiteral("望")};
        QTest::newRow("only separators") << QStringLiteral(" ，,、\u3000") << QStringList{};
        QTest::newRow("only wildcards") << QStringLiteral("%%_") << QStringList{};
        QTest::newRow("quotes and backslash stay") << QStringLiteral("a'b \"c\\")
                                                   << QStringList{QStringLiteral("a'b"), QStringLiteral("\"c\\")};
    }

    void splits_terms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, terms);
        QCOMPARE(split_search_terms(query), terms);
        // The normalized query is the terms joined with nothing between them, e.g. "爱,盼望" gives
        // "爱盼望", and a query with no terms gives an empty string.
        QCOMPARE(normalize_search_query(query), terms.join(QString()));
    }

    // The gap pattern puts % around and between every character, so other text may fall between
    // them. The contiguous pattern wraps the whole term once. For "爱永不止息" that gives "%爱%永%不%止%息%"
    // against "%爱永不止息%".
    void builds_patterns_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("gap");
        QTest::addColumn<QString>("contiguous");
        QTest::newRow("phrase") << QStringLiteral("爱永不止息") << QStringLiteral("%爱%永%不%止%息%")
                                << QStringLiteral("%爱永不止息%");
        QTest::newRow("single") << QStringLiteral("爱") << QStringLiteral("%爱%") << QStringLiteral("%爱%");
        QTest::newRow("wildcards stripped") << QStringLiteral("_爱%") << QStringLiteral("%爱%") << QStringLiteral("%爱%");
        // A term made only of wildcards gives an empty pattern in both modes rather than a bare
        // "%".
        QTest::newRow("nothing left") << QStringLiteral("%_") << QString() << QString();
        // A character outside the BMP is one character, not two halves of a surrogate pair.
        QTest::newRow("supplementary plane") << QStringLiteral("\U00020000爱") << QStringLiteral("%\U00020000%爱%")
                                             << QStringLiteral("%\U00020000爱%");
    }

    void builds_patterns()
    {
        QFETCH(QString, term);
        QFETCH(QString, gap);
        QFETCH(QString, contiguous);
        QCOMPARE(gap_like_pattern(term), gap);
        QCOMPARE(contiguous_like_pattern(term), contiguous);
        QCOMPARE(search_pattern(term, MODE_GAP), gap);
        QCOMPARE(search_pattern(term, MODE_CONTIGUOUS), contiguous);
        // Any mode string other than MODE_CONTIGUOUS, such as "whatever", falls back to the gap
        // pattern.
        QCOMPARE(search_pattern(term, QStringLiteral("whatever")), gap);
    }

    // Spaces and % are dropped, and the supplementary-plane character comes back as one whole
    // entry rather than two surrogate halves.
    void highlight_characters_are_whole_code_points()
    {
        QCOMPARE(search_highlight_characters(QStringLiteral("爱 \U00020000%望")),
                 (QStringList{QStringLiteral("爱"), QStringLiteral("\U00020000"), QStringLiteral("望")}));
    }

    // Nothing to search must not reach the database: a closed one would throw.
    void empty_query_does_not_touch_the_database_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << QString();
        QTest::newRow("separators") << QStringLiteral(" , 、\u3000");
        QTest::newRow("percent") << QStringLiteral("%");
        QTest::newRow("underscore") << QStringLiteral("_ __");
    }

    // The database is closed before searching, so any query that still reached SQL would throw.
    // The expected result, a total of 0 and no rows, must hold in both modes.
    void empty_query_does_not_touch_the_database()
    {
        QFETCH(QString, query);
        BibleDatabase db(m_standard);
        db.close();
        for (const QString &mode : {MODE_GAP, MODE_CONTIGUOUS}) {
            // The arguments are the query, a book scope (empty means every book), a page size, an
            // offset and a mode. page.first is the total match count and page.second the rows of
            // this page.
            const SearchPage page = search_scripture(db, query, {}, 10, 0, mode);
            QCOMPARE(page.first, 0);
            QVERIFY(page.second.isEmpty());
        }
    }

    void database_failures_reach_the_caller()
    {
        BibleDatabase db(m_standard);
        db.close();
        // With the same closed database a query that has a real term must raise RuntimeError
        // rather than return an empty page.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, search_scripture(db, QStringLiteral("神")));
    }

    // Count, page order and paging against an independent SQL count on the standard fixture.
    void pages_follow_the_stored_order()
    {
        BibleDatabase db(m_standard);
        // Each search term becomes its own LIKE condition, so the independent count ANDs one LIKE
        // per character.
        const int expected = sql_count(m_standard, QStringLiteral("SELECT count(*) FROM Bible WHERE Scripture LIKE '%神%' AND Scripture LIKE '%灯%'"));
        // More than 25 matches makes the paging loop cross at least three page boundaries.
        QVERIFY(expected > 25);
        // Called with only a query, the search returns the first page, which holds 10 rows here.
        const SearchPage first = search_scripture(db, QStringLiteral("神 灯"));
        QCOMPARE(first.first, expected);
        QCOMPARE(first.second.size(), 10);

        QList<SearchResult> all;
        // The total must stay the same on every page, whatever the offset.
        for (int offset = 0; offset < expected; offset += 10) {
            const SearchPage page = search_scripture(db, QStringLiteral("神 灯"), {}, 10, offset);
            QCOMPARE(page.first, expected);
            all += page.second;
        }
        QCOMPARE(all.size(), expected);
        QCOMPARE(all.mid(0, 10), first.second);
        // One page as large as the total must equal the 10-row pages joined together, so paging
        // neither skips nor repeats rows.
        QCOMPARE(search_scripture(db, QStringLiteral("神 灯"), {}, expected, 0).second, all);
        // Canonical order here equals rowid order; every row really holds both characters in order.
        for (qsizetype i = 1; i < all.size(); ++i) {
            // The sort key is the book's position in book_names(), then chapter, then verse.
            // Tuples compare lexicographically, and the strict < also rules out duplicate rows.
            const auto key = [&db](const SearchResult &r) {
                return std::tuple(db.book_names().indexOf(r.book), r.chapter, r.verse);
            };
            QVERIFY2(key(all[i - 1]) < key(all[i]), qPrintable(references(all.mid(i - 1, 2)).join(u" / ")));
        }

        // An offset past the end still reports the total but no rows. An offset three short of the
        // total returns only the last 3 rows.
        const SearchPage beyond = search_scripture(db, QStringLiteral("神 灯"), {}, 10, expected + 5);
        QCOMPARE(beyond.first, expected);
        QVERIFY(beyond.second.isEmpty());
        const SearchPage tail = search_scripture(db, QStringLiteral("神 灯"), {}, 10, expected - 3);
        QCOMPARE(tail.second.size(), 3);
    }

    void rows_come_in_rowid_order_not_book_order()
    {
        // Exodus is stored first, then Genesis 1:2, then 1:1, and the results must keep that
        // storage order instead of sorting by book or verse.
        const QString path = small_fixture({{2, 1, 1, QStringLiteral("出埃及的光")},
                                            {1, 1, 2, QStringLiteral("创世的光")},
                                            {1, 1, 1, QStringLiteral("起初的光")}});
        BibleDatabase db(path);
        const SearchPage page = search_scripture(db, QStringLiteral("光"));
        QCOMPARE(references(page.second), (QStringList{QStringLiteral("出埃及记 1:1"), QStringLiteral("创世记 1:2"),
                                                       QStringLiteral("创世记 1:1")}));
    }

    void modes_and_terms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("found");
        const QString a = QStringLiteral("创世记 1:1"), b = QStringLiteral("创世记 1:2"), c = QStringLiteral("创世记 1:3"),
                      d = QStringLiteral("创世记 1:4");
        // Row a holds 爱, 永, 不, 止 and 息 with other characters between them. Row b holds the
        // unbroken run, row c holds both 盼望 and 爱, and row d holds the ASCII cases.
        QTest::newRow("gap allows characters between") << QStringLiteral("爱永不止息") << MODE_GAP << QStringList{a, b};
        QTest::newRow("contiguous needs the run") << QStringLiteral("爱永不止息") << MODE_CONTIGUOUS << QStringList{b};
        // Reversed characters do not match, because the gap pattern fixes their order.
        QTest::newRow("gap keeps the order") << QStringLiteral("息止") << MODE_GAP << QStringList{};
        QTest::newRow("all terms must match") << QStringLiteral("爱 盼望") << MODE_GAP << QStringList{c};
        QTest::newRow("terms by enumeration comma") << QStringLiteral("盼望、爱") << MODE_CONTIGUOUS << QStringList{c};
        // "LOVE" finds "love", matching SQLite LIKE's case folding for ASCII letters.
        QTest::newRow("ascii is case-insensitive") << QStringLiteral("LOVE") << MODE_CONTIGUOUS << QStringList{d};
        // "_" is removed, never a one-character wildcard: "a_b" searches "ab", which "axb" lacks.
        QTest::newRow("underscore is no wildcard") << QStringLiteral("a_b") << MODE_CONTIGUOUS << QStringList{};
        QTest::newRow("quote is literal") << QStringLiteral("O'Neil") << MODE_CONTIGUOUS << QStringList{d};
        QTest::newRow("backslash is literal") << QStringLiteral("x\\y") << MODE_CONTIGUOUS << QStringList{d};
        QTest::newRow("double quote is literal") << QStringLiteral("\"hi\"") << MODE_GAP << QStringList{d};
        // SQL-looking queries are searched as plain text and match nothing, and the final count
        // confirms the Bible table still has its 4 rows.
        QTest::newRow("sql text is data") << QStringLiteral("'; DROP TABLE Bible; --") << MODE_CONTIGUOUS << QStringList{};
        QTest::newRow("sql text gap") << QStringLiteral("\" OR 1=1 OR \"") << MODE_GAP << QStringList{};
    }

    void modes_and_terms()
    {
        QFETCH(QString, query);
        QFETCH(QString, mode);
        QFETCH(QStringList, found);
        const QString path = small_fixture({{1, 1, 1, QStringLiteral("爱是恒久忍耐，永远不会止息")},
                                            {1, 1, 2, QStringLiteral("爱永不止息。")},
                                            {1, 1, 3, QStringLiteral("信、盼望、爱")},
                                            {1, 1, 4, QStringLiteral("love O'Neil x\\y \"hi\" axb")}});
        BibleDatabase db(path);
        const SearchPage page = search_scripture(db, query, {}, 10, 0, mode);
        QCOMPARE(references(page.second), found);
        // Every match fits on the single page of 10, so the total equals the number of references
        // found.
        QCOMPARE(page.first, int(found.size()));
        // The table is still there after SQL text went through the query.
        QCOMPARE(sql_count(path, QStringLiteral("SELECT count(*) FROM Bible")), 4);
    }

    void merged_verse_reports_the_logical_label()
    {
        BibleDatabase db(m_standard);
        const QString verse29 = veridane::test::fixture_verse_text(QStringLiteral("创世记"), 24, 29);
        // The scope limits the search to 创世记, and the full-width colon and trailing space are part
        // of the query text.
        const SearchPage page = search_scripture(db, QStringLiteral("创世记24：29 "), {QStringLiteral("创世记")}, 10, 0,
                                                 MODE_CONTIGUOUS);
        // Exactly one row matches. It is reported at chapter 24, verse 29 with label "29-30",
        // short name 创 and the text the fixture helper gives for verse 29.
        QCOMPARE(page.first, 1);
        const SearchResult &r = page.second.first();
        QCOMPARE(r, (SearchResult{QStringLiteral("创世记"), QStringLiteral("创"), 24, 29, QStringLiteral("29-30"), verse29}));
    }

    // A row that belongs to no logical verse (a lone leading dash) keeps its own raw text.
    void row_outside_any_unit_keeps_its_raw_text()
    {
        // Book 99 has no row in the Books table. The lone dash is verse 1 of chapter 5 and must
        // come back with label "1" and its own text.
        const QString path = small_fixture({{1, 5, 1, QStringLiteral("—")}, {1, 5, 2, QStringLiteral("第二节")},
                                            {99, 1, 1, QStringLiteral("无名之书")}});
        BibleDatabase db(path);
        SearchPage page = search_scripture(db, QStringLiteral("—"));
        QCOMPARE(page.second, (QList<SearchResult>{{QStringLiteral("创世记"), QStringLiteral("创"), 5, 1,
                                                    QStringLiteral("1"), QStringLiteral("—")}}));
        // A stored book value unknown to the books table is shown as itself.
        page = search_scripture(db, QStringLiteral("无名"));
        QCOMPARE(page.second.size(), 1);
        QCOMPARE(page.second.first().book, QStringLiteral("99"));
        QCOMPARE(page.second.first().text, QStringLiteral("无名之书"));
    }

    void scope_narrows_to_books_data()
    {
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("where");
        // The where column is the SQL fragment for the independent count. A name given twice
        // counts once, unknown names are dropped, and "0" means no book is in scope, so the count
        // must be zero.
        QTest::newRow("one book") << QStringList{QStringLiteral("约翰福音")} << QStringLiteral("Book = 43");
        QTest::newRow("two books, one twice")
            << QStringList{QStringLiteral("诗篇"), QStringLiteral("创世记"), QStringLiteral("诗篇")}
            << QStringLiteral("Book IN (1, 19)");
        QTest::newRow("unknown books only") << QStringList{QStringLiteral("多马福音"), QStringLiteral("Genesis")}
                                            << QStringLiteral("0");
        QTest::newRow("unknown among known") << QStringList{QStringLiteral("多马福音"), QStringLiteral("启示录")}
                                             << QStringLiteral("Book = 66");
        // A book name that contains SQL text is just an unknown name and yields no rows.
        QTest::newRow("sql text as a book") << QStringList{QStringLiteral("创世记') OR 1=1 --")} << QStringLiteral("0");
    }

    void scope_narrows_to_books()
    {
        QFETCH(QStringList, books);
        QFETCH(QString, where);
        BibleDatabase db(m_standard);
        const int expected = sql_count(
            m_standard, QStringLiteral("SELECT count(*) FROM Bible WHERE Scripture LIKE '%神%' AND (%1)").arg(where));
        // A page size of 100000 brings back every match in one page, so the row count must equal
        // the total.
        const SearchPage page = search_scripture(db, QStringLiteral("神"), books, 100000);
        QCOMPARE(page.first, expected);
        QCOMPARE(page.second.size(), expected);
        // Every returned book name must be one of the requested names.
        const QSet<QString> allowed(books.cbegin(), books.cend());
        for (const SearchResult &r : page.second)
            QVERIFY2(allowed.contains(r.book), qPrintable(r.book));
    }

    void every_book_equals_no_scope()
    {
        BibleDatabase db(m_standard);
        // The scope is tested on a page taken from offset 5, and the total must exceed the 50-row
        // page size.
        const SearchPage all = search_scripture(db, QStringLiteral("道 神"), {}, 50, 5, MODE_CONTIGUOUS);
        QVERIFY(all.first > 50);
        // Passing every book name as the scope must give exactly the same page as no scope at all.
        QCOMPARE(search_scripture(db, QStringLiteral("道 神"), db.book_names(), 50, 5, MODE_CONTIGUOUS), all);
    }

    // Without a books table the verse table names its books, and the scope binds those names.
    void scope_by_name_without_books_table()
    {
        const QString path = fresh_path();
        // This verses table uses Chinese column names, stores chapter and verse as text, and pads
        // one book name and one verse with leading spaces.
        exec_sql(path, {QStringLiteral("CREATE TABLE verses (书卷 TEXT, 章 TEXT, 节 TEXT, 经文 TEXT)"),
                        QStringLiteral("INSERT INTO verses VALUES ('路得记', '1', '16', '你往哪里去，我也往那里去'), "
                                       "(' 约拿书', '2', ' 3', '我往那里去'), ('路得记', '2', '1', '无关')")});
        BibleDatabase db(path);
        // Scoped to 路得记, only 1:16 matches; the row that also belongs to 路得记 does not contain the
        // phrase.
        SearchPage page = search_scripture(db, QStringLiteral("往那里去"), {QStringLiteral("路得记")});
        QCOMPARE(references(page.second), QStringList{QStringLiteral("路得记 1:16")});
        page = search_scripture(db, QStringLiteral("往那里去"));
        // Without a scope both matching rows come back, and the last one is the 约拿书 row.
        QCOMPARE(page.first, 2);
        // Chapter and verse stored as text (with spaces) still come back as numbers.
        QCOMPARE(page.second.last().chapter, 2);
        QCOMPARE(page.second.last().verse, 3);
    }

    void empty_database_finds_nothing()
    {
        // The Books table is filled but Bible is empty, so even a scoped search returns a total of
        // 0 and no rows.
        const QString path = small_fixture({});
        BibleDatabase db(path);
        const SearchPage page = search_scripture(db, QStringLiteral("爱"), {QStringLiteral("创世记")});
        QCOMPARE(page.first, 0);
        QVERIFY(page.second.isEmpty());
    }

    void result_points_at_a_passage_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("expected"); // 0: no passage
        // A merged label picks its first number, and a label with no digits falls back to the
        // verse field. A verse out of range is clamped into the chapter, here 1 to 36 for 约翰福音 3.
        // A chapter with no verses, an unknown book or an empty book gives no selection.
        QTest::newRow("plain") << QStringLiteral("约翰福音") << 3 << 16 << QStringLiteral("16") << 16;
        QTest::newRow("merged: first number") << QStringLiteral("创世记") << 24 << 30 << QStringLiteral("29-30") << 29;
        QTest::newRow("label without numbers") << QStringLiteral("创世记") << 24 << 12 << QStringLiteral("x-y") << 12;
        QTest::newRow("clamped high") << QStringLiteral("约翰福音") << 3 << 99 << QString() << 36;
        QTest::newRow("clamped low") << QStringLiteral("约翰福音") << 3 << -4 << QString() << 1;
        QTest::newRow("empty chapter") << QStringLiteral("约翰福音") << 40 << 1 << QString() << 0;
        QTest::newRow("unknown book") << QStringLiteral("多马福音") << 1 << 1 << QString() << 0;
        QTest::newRow("no book") << QString() << 1 << 1 << QString() << 0;
    }

    void result_points_at_a_passage()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, label);
        QFETCH(int, expected);
        BibleDatabase db(m_standard);
        const SearchResult result{book, QString(), chapter, verse, label, QString()};
        const std::optional<ScriptureSelection> selection = result_selection(db, result);
        if (expected == 0) {
            QVERIFY(!selection);
            return;
        }
        QVERIFY(selection);
        // A selection is the book with one span covering a single verse of the given chapter.
        QCOMPARE(*selection, ScriptureSelection(book, {VerseSpan(chapter, expected, expected)}));
    }

    // The real text, when the builder's database is present.
    void real_text_finds_what_a_reader_expects()
    {
        // An empty path means the full database is absent, and the test is then skipped rather
        // than failed.
        const QString path = veridane::test::real_database_path();
        if (path.isEmpty())
            QSKIP("the full scripture database is not present (VERIDANE_REAL_DB)");
        BibleDatabase db(path);

        // The independent LIKE count sets the exact number of 爱 matches to expect.
        const int love = sql_count(path, QStringLiteral("SELECT count(*) FROM Bible WHERE Scripture LIKE '%爱%'"));
        const SearchPage all_love = search_scripture(db, QStringLiteral("爱"), {}, 100000);
        QCOMPARE(all_love.first, love);
        QCOMPARE(all_love.second.size(), love);
        const QStringList refs = references(all_love.second);
        // A few well-known verses must be among the matches, and every returned text must really
        // contain 爱.
        for (const QString &expected : {QStringLiteral("约翰一书 4:8"), QStringLiteral("哥林多前书 13:4"),
                                        QStringLiteral("约翰福音 3:16"), QStringLiteral("申命记 6:5")})
            QVERIFY2(refs.contains(expected), qPrintable(expected));
        for (const SearchResult &r : all_love.second)
            QVERIFY2(r.text.contains(u'爱'), qPrintable(r.book + u' ' + r.verse_label));

        const QString corinthians = QStringLiteral("哥林多前书 13:8");
        // With the default mode, characters may come between the query's characters, so 哥林多前书 13:8
        // is found. The contiguous mode misses it for "爱永不止息" but finds it for "爱是永不止息".
        QVERIFY(references(search_scripture(db, QStringLiteral("爱永不止息"), {}, 100).second).contains(corinthians));
        QVERIFY(!references(search_scripture(db, QStringLiteral("爱永不止息"), {}, 100, 0, MODE_CONTIGUOUS).second)
                     .contains(corinthians));
        QVERIFY(references(search_scripture(db, QStringLiteral("爱是永不止息"), {}, 100, 0, MODE_CONTIGUOUS).second)
                    .contains(corinthians));

        QStringList new_testament;
        // New-testament names from get_books("new") form the scope, and old-testament names form a
        // set to check against; there must be 39 of them.
        for (const BookPair &book : db.get_books(QStringLiteral("new")))
            new_testament.append(book.first);
        const QSet<QString> old_testament = [&] {
            QSet<QString> names;
            for (const BookPair &book : db.get_books(QStringLiteral("old")))
                names.insert(book.first);
            return names;
        }();
        QCOMPARE(old_testament.size(), 39);
        const SearchPage nt = search_scripture(db, QStringLiteral("爱"), new_testament, 100000);
        // The independent count takes Book >= 40 as the new-testament rows, and that share must be
        // non-empty and smaller than the whole.
        QCOMPARE(nt.first, sql_count(path, QStringLiteral("SELECT count(*) FROM Bible WHERE Scripture LIKE '%爱%' AND Book >= 40")));
        QVERIFY(nt.first > 0 && nt.first < love);
        for (const SearchResult &r : nt.second)
            QVERIFY2(!old_testament.contains(r.book), qPrintable(r.book));

        // The phrase matches exactly once and is reported under the merged label 24:29-30 with the
        // short name 创.
        const SearchPage well = search_scripture(db, QStringLiteral("井旁那里"), {}, 100, 0, MODE_CONTIGUOUS);
        QCOMPARE(well.first, 1);
        QCOMPARE(references(well.second), QStringList{QStringLiteral("创世记 24:29-30")});
        QCOMPARE(well.second.first().short_name, QStringLiteral("创"));
    }
};

// The macro supplies main() with a QCoreApplication and no GUI, and the moc include is needed for
// the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestScriptureSearch)
#include "tst_scripture_search.moc"
