// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/bible_database.h"
#include "core/errors.h"
#include "support/fixture_db.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <QTest>

using namespace veridane;
using veridane::test::exec_sql;
using veridane::test::insert_rows;

using Units = QList<LogicalVerse>;
using Spans = QList<VerseSpan>;

namespace QTest {
// Lets QCOMPARE print a LogicalVerse when a comparison fails; QTest frees the returned string with
// delete[], which is why it is built with qstrdup.
template<>
char *toString(const LogicalVerse &unit)
{
    // Renders label, the start-end range and the text, e.g. "16-17(16-17) 十六和十七".
    return qstrdup(QStringLiteral("%1(%2-%3) %4").arg(unit.label).arg(unit.start).arg(unit.end).arg(unit.text).toUtf8());
}
} // namespace QTest

// Each private slot is one test; fixtures are SQLite files written into the single temporary
// directory, so they disappear with the test object.
class TestBibleDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only ever incremented, so every fixture file in a run has a distinct name and no test can
    // open another test's database.
    int m_counter = 0;

    // Pre-increment makes the first path db1.sqlite, then db2.sqlite and so on.
    QString fresh_path() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_counter)); }

    // One chapter of 约翰福音 (book id 43) with the given (verse, text) rows.
    QString chapter_fixture(const QList<QVariantList> &rows)
    {
        // Each call gets a new file, so fixtures built from the same rows never share state.
        const QString path = fresh_path();
        // The Books row links id 43 to the full name, which is the name the tests pass to the
        // query methods.
        exec_sql(path, {QStringLiteral("CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"),
                        QStringLiteral("CREATE TABLE Books (id INTEGER, ShortName TEXT, Pinyin TEXT, LongName TEXT)"),
                        QStringLiteral("INSERT INTO Books VALUES (43, '约', 'yhfy', '约翰福音')")});
        // Every caller row is placed in book 43, chapter 3; row[0] is the verse and row[1] the
        // text.
        QList<QVariantList> full;
        for (const QVariantList &row : rows)
            full.append({43, 3, row[0], row[1]});
        // Values go in as bound QVariants, so tests can store verse numbers as text or the text as
        // NULL and see how the reader copes.
        insert_rows(path, QStringLiteral("INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"), full);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Verse 17 holds only a dash with spaces around it, so the reader treats it as a placeholder
    // and folds it into verse 16: four rows become the three units 15, 16-17 and 18.
    void merged_verses_form_one_unit()
    {
        BibleDatabase db(chapter_fixture({{15, QStringLiteral("十五")}, {16, QStringLiteral("十六和十七")},
                                          {17, QStringLiteral(" — ")}, {18, QStringLiteral("十八")}}));
        const Units units = db.get_logical_verses(QStringLiteral("约翰福音"), 3);
        QCOMPARE(units.size(), 3);
        QCOMPARE(units[1], (LogicalVerse{QStringLiteral("16-17"), QStringLiteral("十六和十七"), 16, 17}));
        // Asking for verse 17 alone still returns the whole merged unit, because a verse inside a
        // merge belongs to that unit.
        QCOMPARE(db.get_logical_verses(QStringLiteral("约翰福音"), 3, 17, 17),
                 Units{units[1]});
        // Display info for a verse inside a merge gives the merged label and the merged text.
        QCOMPARE(db.get_verse_display_info(QStringLiteral("约翰福音"), 3, 17),
                 VersePair(QStringLiteral("16-17"), QStringLiteral("十六和十七")));
        // An unknown verse number, or a non-numeric one, comes back as its own label with empty
        // text instead of an error.
        QCOMPARE(db.get_verse_display_info(QStringLiteral("约翰福音"), 3, 99), VersePair(QStringLiteral("99"), QString()));
        QCOMPARE(db.get_verse_display_info(QStringLiteral("约翰福音"), 3, QStringLiteral("x")),
                 VersePair(QStringLiteral("x"), QString()));
        // The count is 18, the highest verse number, although the chapter has only four rows and
        // three units.
        QCOMPARE(db.get_verse_count(QStringLiteral("约翰福音"), 3), 18);
        // Starting at verse 18 with an empty end yields just the one label and text pair for verse
        // 18.
        QCOMPARE(db.get_verses(QStringLiteral("约翰福音"), 3, 18, {}),
                 (QList<VersePair>{{QStringLiteral("18"), QStringLiteral("十八")}}));
    }

    // Each row gives a chapter's (verse, text) rows and the unit labels expected in order.
    void placeholders_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QStringList>("labels");
        // A placeholder at verse 1 has no earlier verse to join, so it produces no unit at all.
        QTest::newRow("lone dash at verse 1 is dropped")
            << QList<QVariantList>{{1, QStringLiteral("-")}, {2, QStringLiteral("二")}, {3, QStringLiteral("三")}}
            << QStringList{QStringLiteral("2"), QStringLiteral("3")};
        // Full-width and other dash characters count as placeholders too; a run of them at the
        // start becomes one unit labelled 1-2.
        QTest::newRow("dash run at the start stays as one unit")
            << QList<QVariantList>{{1, QStringLiteral("－")}, {2, QStringLiteral("―")}, {3, QStringLiteral("三")}}
            << QStringList{QStringLiteral("1-2"), QStringLiteral("3")};
        // Two placeholders in a row, an en dash and a hyphen, extend the same unit, giving 1-3.
        QTest::newRow("three verses merged")
            << QList<QVariantList>{{1, QStringLiteral("一")}, {2, QStringLiteral("–")}, {3, QStringLiteral("-")}}
            << QStringList{QStringLiteral("1-3")};
        // "10" and "9" stored as text order as numbers, so 9 comes first and the placeholder at 11
        // joins 10.
        QTest::newRow("verse numbers stored as text sort numerically")
            << QList<QVariantList>{{QStringLiteral("10"), QStringLiteral("十")}, {QStringLiteral("9"), QStringLiteral("九")},
                                   {QStringLiteral("11"), QStringLiteral("-")}}
            << QStringList{QStringLiteral("9"), QStringLiteral("10-11")};
        // NULL text is read as empty, not as a placeholder, so verse 1 stays a separate unit.
        QTest::newRow("null text reads as empty")
            << QList<QVariantList>{{1, QVariant()}, {2, QStringLiteral("二")}}
            << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        // A verse number that is not a whole integer, like "2a", is dropped rather than failing
        // the whole chapter.
        QTest::newRow("non-integer verse number skipped")
            << QList<QVariantList>{{1, QStringLiteral("一")}, {QStringLiteral("2a"), QStringLiteral("x")}}
            << QStringList{QStringLiteral("1")};
    }
    // Only the labels are compared, which checks merging and ordering without repeating each
    // unit's text.
    void placeholders()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, labels);
        BibleDatabase db(chapter_fixture(rows));
        QStringList actual;
        for (const LogicalVerse &unit : db.get_logical_verses(QStringLiteral("约翰福音"), 3))
            actual.append(unit.label);
        QCOMPARE(actual, labels);
    }

    // Each alternative schema must be discovered; the book index must come out the same.
    void schema_discovery_data()
    {
        // statements build the database, books is the expected book list in order, and text_col is
        // the column the reader should pick as verse text.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("text_col");
        // Without a Books table the book names come from the verse table, in the order the rows
        // were inserted.
        QTest::newRow("chinese column names")
            << QStringList{QStringLiteral("CREATE TABLE Bible (书卷 TEXT, 章 INTEGER, 节 INTEGER, 经文 TEXT)"),
                           QStringLiteral("INSERT INTO Bible VALUES ('创世记', 1, 1, '起初'), ('出埃及记', 1, 1, '以色列')")}
            << QStringList{QStringLiteral("创世记"), QStringLiteral("出埃及记")} << QStringLiteral("经文");
        // The only table is used even though it is not named Bible, and column names match
        // regardless of letter case.
        QTest::newRow("single table not called Bible, odd letter case")
            << QStringList{QStringLiteral("CREATE TABLE verses (BOOK TEXT, chapter INTEGER, VERSE INTEGER, Text TEXT)"),
                           QStringLiteral("INSERT INTO verses VALUES ('路得记', 1, 1, '当士师'), ('创世记', 1, 1, '起初')")}
            << QStringList{QStringLiteral("路得记"), QStringLiteral("创世记")} << QStringLiteral("Text");
        // With a Books table the order follows its rows, not the canonical order; the blank name '
        // ' is left out, and verses are keyed by full name.
        QTest::newRow("books table without id, verses by full name")
            << QStringList{QStringLiteral("CREATE TABLE Bible (Book TEXT, Chapter TEXT, Verse TEXT, content TEXT)"),
                           QStringLiteral("CREATE TABLE Books (LongName TEXT, Pinyin TEXT)"),
                           QStringLiteral("INSERT INTO Books VALUES ('出埃及记', 'cajj'), ('创世记', 'csj'), ('  ', 'x')"),
                           QStringLiteral("INSERT INTO Bible VALUES ('创世记', '1', '1', '起初'), ('出埃及记', '1', '1', '以色列')")}
            << QStringList{QStringLiteral("出埃及记"), QStringLiteral("创世记")} << QStringLiteral("content");
        // Verse rows hold book ids as text, one padded with spaces, yet must still match the
        // integer IDs; the list follows the Books rows, not the ID order.
        QTest::newRow("books table ids, verse table ids as text")
            << QStringList{QStringLiteral("CREATE TABLE Bible (Book, Chapter, Verse, Scripture)"),
                           QStringLiteral("CREATE TABLE Books (ID INTEGER, 简称 TEXT, 书名 TEXT, 章节数 TEXT)"),
                           QStringLiteral("INSERT INTO Books VALUES (2, '出', '出埃及记', '40'), (1, '创', '创世记', '5x')"),
                           QStringLiteral("INSERT INTO Bible VALUES ('1', 1, 1, '起初'), (' 2 ', 1, 1, '以色列')")}
            << QStringList{QStringLiteral("出埃及记"), QStringLiteral("创世记")} << QStringLiteral("Scripture");
    }
    // Each schema is checked through the public queries, so a wrongly chosen column shows up as a
    // missing chapter or empty text.
    void schema_discovery()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, books);
        QFETCH(QString, text_col);
        const QString path = fresh_path();
        exec_sql(path, statements);
        BibleDatabase db(path);
        QCOMPARE(db.book_names(), books);
        QCOMPARE(db.text_col(), text_col);
        // Every book must be queryable through its stored key.
        for (const QString &book : books) {
            // The stored key, whether a name or an id, must resolve, giving exactly one chapter
            // and one unit per book.
            QCOMPARE(db.get_chapter_count(book), 1);
            QCOMPARE(db.get_logical_verses(book, 1).size(), 1);
            // Non-empty text proves the text column, not some other column, was read.
            QVERIFY(!db.get_logical_verses(book, 1).first().text.isEmpty());
        }
        // An unknown book has zero chapters instead of raising an error.
        QCOMPARE(db.get_chapter_count(QStringLiteral("不存在")), 0);
    }

    // One stray text value in an integer chapter column must not make a book look empty.
    void stray_text_chapter_is_ignored()
    {
        // The fixture puts verse 1 in chapter 3, so the expected chapter count is 3.
        const QString path = chapter_fixture({{1, QStringLiteral("一")}});
        // The chapter is the text 'x' in the integer column.
        exec_sql(path, {QStringLiteral("INSERT INTO Bible VALUES (43, 'x', 1, '坏')")});
        BibleDatabase db(path);
        // The stray row is ignored and the count is still the highest numeric chapter, 3.
        QCOMPARE(db.get_chapter_count(QStringLiteral("约翰福音")), 3);
    }

    // Book metadata comes from a Books table with Chinese column names, NULL and padded short
    // names and a chapter count that is not a number.
    void book_meta_fields()
    {
        const QString path = fresh_path();
        exec_sql(path, {QStringLiteral("CREATE TABLE Bible (Book, Chapter, Verse, Scripture)"),
                        QStringLiteral("CREATE TABLE Books (ID INTEGER, 简称 TEXT, 书名 TEXT, 章节数 TEXT)"),
                        QStringLiteral("INSERT INTO Books VALUES (2, NULL, '出埃及记', '40'), (1, ' 创 ', '创世记', '5x')"),
                        QStringLiteral("INSERT INTO Bible VALUES (1, 1, 1, '起初'), (2, 1, 1, '以色列')")});
        BibleDatabase db(path);
        // value() gives a default BookMeta for a missing key, so a failed lookup shows up as a
        // wrong field, not a crash.
        const BookMeta exodus = db.book_meta().value(QStringLiteral("出埃及记"));
        QCOMPARE(exodus.id.toInt(), 2);
        // The stored short name is NULL, yet the expected value is the first character of the full
        // name.
        QCOMPARE(exodus.short_name, QStringLiteral("出"));
        QCOMPARE(exodus.chapter_count, std::optional<int>(40));
        const BookMeta genesis = db.book_meta().value(QStringLiteral("创世记"));
        // The padded ' 创 ' is trimmed.
        QCOMPARE(genesis.short_name, QStringLiteral("创"));
        // '5x' is not a whole number, so the chapter count stays empty instead of becoming 5.
        QVERIFY(!genesis.chapter_count);
        // Code "1" maps to 出埃及记, the first Books row, although its ID is 2, so codes follow list
        // position rather than IDs.
        QVERIFY(db.book_codes().contains(QStringLiteral("1")));
        QCOMPARE(db.book_codes().value(QStringLiteral("1")), QStringLiteral("出埃及记"));
    }

    // Each kind builds one broken input; the error message must begin with the given text.
    void open_failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message_start");
        // A missing file and a folder give the same message.
        QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("找不到圣经库：");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("找不到圣经库：");
        QTest::newRow("not sqlite") << QStringLiteral("text") << QStringLiteral("无法读取圣经库：");
        QTest::newRow("no table") << QStringLiteral("empty") << QStringLiteral("和合本.db中没有可用数据表");
        QTest::newRow("missing column") << QStringLiteral("columns")
                                        << QStringLiteral("无法识别和合本.db字段：当前表 Bible 字段为：Book, Chapter, Verse, Words");
    }
    // The default kind, "missing", makes nothing, so the path does not exist.
    void open_failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message_start);
        QString path = fresh_path();
        if (kind == u"folder") {
            // A directory sits at the file path.
            QDir().mkpath(path);
        } else if (kind == u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' form no valid SQLite header, so opening or the first read fails.
            file.write(QByteArray(4096, 'x'));
        } else if (kind == u"empty") {
            // Setting user_version writes a real SQLite file that still has no tables.
            exec_sql(path, {QStringLiteral("PRAGMA user_version = 1")});
        } else if (kind == u"columns") {
            // None of the column names is recognised as the text column; the message lists the
            // table and its columns as found.
            exec_sql(path, {QStringLiteral("CREATE TABLE Bible (Book, Chapter, Verse, Words)")});
        }
        try {
            BibleDatabase db(path);
            // Reached only if the constructor did not throw.
            QFAIL("opening should have failed");
        } catch (const Error &error) {
            // On failure QVERIFY2 shows the actual message, which makes a wrong prefix easy to
            // see.
            QVERIFY2(error.message().startsWith(message_start), qPrintable(error.message()));
            // For a missing file the whole message is the prefix followed by the exact path.
            if (kind == u"missing")
                QCOMPARE(error.message(), QString(u"找不到圣经库：" + path));
        }
    }

    // Each row gives a raw heading and its expected cleaned form.
    void headings_are_cleaned_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cleaned");
        // A bracketed group holding a book abbreviation with chapter:verse is a cross-reference
        // and is removed.
        QTest::newRow("reference group removed") << QStringLiteral("神的应许（来6:13）") << QStringLiteral("神的应许");
        QTest::newRow("plain group kept") << QStringLiteral("（上）") << QStringLiteral("（上）");
        // Opening and closing brackets need not match in width; full-width colon and dash and the
        // trailing space are handled too.
        QTest::newRow("mixed brackets, full-width colon") << QStringLiteral("登山宝训(太5：3－12） ") << QStringLiteral("登山宝训");
        // A number without a chapter:verse pair is not a reference, so the group stays.
        QTest::newRow("number without verse kept") << QStringLiteral("诗篇（第119篇）") << QStringLiteral("诗篇（第119篇）");
        QTest::newRow("mixed brackets, ascii dash") << QStringLiteral("登山宝训(太 5 : 3 - 12）") << QStringLiteral("登山宝训");
        QTest::newRow("full-width digits") << QStringLiteral("八福（太５:３）") << QStringLiteral("八福");
        // CRLF line ends are normalised, blank lines dropped and each line trimmed.
        QTest::newRow("two lines with empty line") << QStringLiteral("第一行\r\n\r\n  第二行 ") << QStringLiteral("第一行\n第二行");
        // Runs of ideographic spaces shrink to one ASCII space.
        QTest::newRow("ideographic spaces folded") << QStringLiteral("主　　的　祷告") << QStringLiteral("主 的 祷告");
        // Dashes at the start and a colon at the end are stripped.
        QTest::newRow("strip punctuation ends") << QStringLiteral("——引言：") << QStringLiteral("引言");
        // A heading made only of punctuation becomes empty.
        QTest::newRow("only punctuation") << QStringLiteral(" ，；- ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void headings_are_cleaned()
    {
        QFETCH(QString, raw);
        QFETCH(QString, cleaned);
        QCOMPARE(BibleDatabase::clean_heading(raw), cleaned);
    }

    // Verse 17 is a placeholder, so 16 and 17 form one unit and headings for either verse must
    // land on it.
    void headings_join_selection_rows()
    {
        const QString path = chapter_fixture({{15, QStringLiteral("十五")}, {16, QStringLiteral("十六")},
                                              {17, QStringLiteral("-")}, {18, QStringLiteral("十八")}});
        // The Titles table uses non-standard column names and a text StartVerse; it holds a bad
        // verse 'x', a blank title at 18 and a title in chapter 4.
        exec_sql(path, {QStringLiteral("CREATE TABLE Titles (book_id INTEGER, ChapterID INTEGER, StartVerse TEXT, 小标题 TEXT)"),
                        QStringLiteral("INSERT INTO Titles VALUES (43, 3, '17', '第二'), (43, 3, '16', '第一（约3:16）'), "
                                       "(43, 3, 'x', '坏'), (43, 3, 18, '  '), (43, 4, 16, '别章')")});
        BibleDatabase db(path);
        // The headings table is found by its columns.
        QCOMPARE(db.titles_table(), std::optional<QString>(QStringLiteral("Titles")));
        const QList<VerseRow> rows = db.get_selection_verses(
            ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 18)}));
        // Rows follow logical units: 16-17 and 18.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].label, QStringLiteral("16-17"));
        // Headings are ordered by start verse, not insertion order, and the reference group is
        // cleaned off 第一.
        QCOMPARE(rows[0].titles, (QStringList{QStringLiteral("第一"), QStringLiteral("第二")}));
        // The blank heading at verse 18 cleans to nothing and is dropped.
        QCOMPARE(rows[1].titles, QStringList());
        // Chapter titles stay keyed by their own start verse, not the merged unit; 'x' and the
        // chapter 4 title do not appear.
        QCOMPARE(db.get_chapter_titles(QStringLiteral("约翰福音"), 3).keys(), (QList<int>{16, 17}));
    }

    // A Titles table lacking usable verse and title columns is ignored instead of making opening
    // fail.
    void headings_table_with_missing_columns_is_ignored()
    {
        const QString path = chapter_fixture({{1, QStringLiteral("一")}});
        exec_sql(path, {QStringLiteral("CREATE TABLE Titles (Book, Chapter, Words)")});
        BibleDatabase db(path);
        QVERIFY(!db.titles_table());
        QVERIFY(db.get_chapter_titles(QStringLiteral("约翰福音"), 3).isEmpty());
    }

    // One selection may hold spans in several chapters; rows come back in span order with the
    // chapter set on each.
    void selection_rows_span_chapters()
    {
        QTemporaryDir dir;
        BibleDatabase db(test::make_standard_fixture(dir.path()));
        const QList<VerseRow> rows = db.get_selection_verses(
            ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(2, 9, 10), VerseSpan(3, 1, 1)}));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].chapter, 2);
        QCOMPARE(rows[2].chapter, 3);
        // The standard fixture has a heading at 3:1, which is attached to that row.
        QCOMPARE(rows[2].titles, QStringList{QStringLiteral("重生的道理")});
    }

    // query is the user input, found is find_book's answer (empty for none), and matches is
    // search_books' list.
    void code_lookup_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("whole code") << QStringLiteral("yhfy") << QStringLiteral("约翰福音") << QStringList{QStringLiteral("约翰福音")};
        // Case and spaces in the query are ignored.
        QTest::newRow("capitals and spaces") << QStringLiteral(" YH FY ") << QStringLiteral("约翰福音") << QStringList{QStringLiteral("约翰福音")};
        // A prefix lists every book whose code starts with it, in book order, and find_book picks
        // the first one.
        QTest::newRow("prefix of several") << QStringLiteral("yh")
                                           << QStringLiteral("约翰福音")
                                           << QStringList{QStringLiteral("约翰福音"), QStringLiteral("约翰一书"),
                                                          QStringLiteral("约翰二书"), QStringLiteral("约翰三书")};
        // A bare number is a 1-based book position: 1 is 创世记 and 40 马太福音; search_books lists
        // nothing for numbers.
        QTest::newRow("position 1") << QStringLiteral("1") << QStringLiteral("创世记") << QStringList{};
        QTest::newRow("position 40") << QStringLiteral("40") << QStringLiteral("马太福音") << QStringList{};
        // 67 is past the 66 books, so nothing is found.
        QTest::newRow("position 67") << QStringLiteral("67") << QString() << QStringList{};
        // Mixed letters and digits are neither a code nor a position.
        QTest::newRow("letters and digits") << QStringLiteral("jh1") << QString() << QStringList{};
        QTest::newRow("no such code") << QStringLiteral("zzz") << QString() << QStringList{};
        QTest::newRow("empty") << QString() << QString() << QStringList{};
    }
    // Each row opens its own fresh standard fixture, so rows cannot affect one another through
    // caches.
    void code_lookup()
    {
        QFETCH(QString, query);
        QFETCH(QString, found);
        QFETCH(QStringList, matches);
        QTemporaryDir dir;
        BibleDatabase db(test::make_standard_fixture(dir.path()));
        QCOMPARE(db.search_books(query), matches);
        QCOMPARE(db.find_book(query).value_or(QString()), found);
    }

    void books_and_abbreviations()
    {
        QTemporaryDir dir;
        BibleDatabase db(test::make_standard_fixture(dir.path()));
        // The standard fixture holds 66 books; "old" restricts to the first 39 and "new" to the
        // rest.
        QCOMPARE(db.get_books().size(), 66);
        QCOMPARE(db.get_books(QStringLiteral("old")).size(), 39);
        QCOMPARE(db.get_books(QStringLiteral("new")).first(), BookPair(QStringLiteral("马太福音"), QStringLiteral("太")));
        QCOMPARE(db.get_books(QStringLiteral("old")).last(), BookPair(QStringLiteral("玛拉基书"), QStringLiteral("玛")));
        // A known name gives its stored abbreviation.
        QCOMPARE(db._short_name(QStringLiteral("撒母耳记上")), QStringLiteral("撒上"));
        // An unknown name falls back to its first character.
        QCOMPARE(db._short_name(QStringLiteral("次经")), QStringLiteral("次"));
        QCOMPARE(db.get_chapter_count(QStringLiteral("诗篇")), 150);
        QCOMPARE(db.get_verse_count(QStringLiteral("诗篇"), 119), 176);
        // A chapter past the last gives zero verses rather than an error.
        QCOMPARE(db.get_verse_count(QStringLiteral("诗篇"), 151), 0);
    }

    // _quote wraps an identifier in double quotes and doubles inner ones, as SQL needs for names
    // with spaces or quotes.
    void quote_doubles_quotes()
    {
        QCOMPARE(BibleDatabase::_quote(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        // A table whose name needs quoting still works end to end.
        const QString path = fresh_path();
        // The table name is my "verses, with a space and a quote inside.
        exec_sql(path, {QStringLiteral("CREATE TABLE \"my \"\"verses\" (Book, Chapter, Verse, Scripture)"),
                        QStringLiteral("INSERT INTO \"my \"\"verses\" VALUES ('创世记', 1, 1, '起初')")});
        BibleDatabase db(path);
        // verse_table() returns the name as stored, without quoting.
        QCOMPARE(db.verse_table(), QStringLiteral("my \"verses"));
        QCOMPARE(db.get_logical_verses(QStringLiteral("创世记"), 1).size(), 1);
    }

    // A chapter is read once: later changes to the file are not seen until clear_caches.
    void chapters_are_cached()
    {
        const QString path = chapter_fixture({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}});
        BibleDatabase db(path);
        QCOMPARE(db.get_logical_verses(QStringLiteral("约翰福音"), 3).size(), 2);
        exec_sql(path, {QStringLiteral("UPDATE Bible SET Scripture = '-' WHERE Verse = 2")});
        // Still two units, so the cached chapter was used.
        QCOMPARE(db.get_logical_verses(QStringLiteral("约翰福音"), 3).size(), 2);
        db.clear_caches();
        // After clearing the cache the chapter is read again and verses 1 and 2 merge into one
        // unit.
        QCOMPARE(db.get_logical_verses(QStringLiteral("约翰福音"), 3).size(), 1);
    }

    // The connection must refuse writes, and close() must leave no handle behind.
    void connection_is_read_only()
    {
        BibleDatabase db(chapter_fixture({{1, QStringLiteral("一")}}));
        char *message = nullptr;
        // The DELETE must fail; sqlite3_exec fills message with the error text, which is freed
        // below.
        QVERIFY(sqlite3_exec(db.conn(), "DELETE FROM Bible", nullptr, nullptr, &message) != SQLITE_OK);
        sqlite3_free(message);
        db.close();
        // A second close() must not fail; conn() is null after the first.
        db.close(); // closing twice is harmless
        QVERIFY(!db.conn());
    }

    // Spans use 创世记 in the standard fixture, where chapter 24 has verses 29-30 merged and ends at
    // verse 67.
    void normalize_widens_to_logical_verses_data()
    {
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<Spans>("expected");
        // A start inside a merge moves back to its first verse, 30 to 29.
        QTest::newRow("starts inside merged verse") << Spans{VerseSpan(24, 30, 33)} << Spans{VerseSpan(24, 29, 33)};
        // An end inside a merge moves forward to its last verse, 29 to 30.
        QTest::newRow("ends inside merged verse") << Spans{VerseSpan(24, 25, 29)} << Spans{VerseSpan(24, 25, 30)};
        // An end past the chapter's last verse is cut back to 67.
        QTest::newRow("past the end is cut back") << Spans{VerseSpan(24, 60, 80)} << Spans{VerseSpan(24, 60, 67)};
        // A span with no verses at all is returned as given.
        QTest::newRow("no verses left unchanged") << Spans{VerseSpan(24, 70, 80)} << Spans{VerseSpan(24, 70, 80)};
        // Spans keep their given order and are neither sorted nor joined.
        QTest::newRow("order kept, not merged") << Spans{VerseSpan(24, 30, 30), VerseSpan(1, 1, 2)}
                                                << Spans{VerseSpan(24, 29, 30), VerseSpan(1, 1, 2)};
    }
    void normalize_widens_to_logical_verses()
    {
        QFETCH(Spans, spans);
        QFETCH(Spans, expected);
        QTemporaryDir dir;
        BibleDatabase db(test::make_standard_fixture(dir.path()));
        const ScriptureSelection selection(QStringLiteral("创世记"), spans);
        QCOMPARE(normalize_selection(db, selection).spans(), expected);
        // An empty selection gives back an empty one.
        QVERIFY(!normalize_selection(db, std::optional<ScriptureSelection>()));
    }

    // The full text, when it has been built: merged verse 24:29-30 of 创世记.
    void real_text_merged_verse()
    {
        const QString path = test::real_database_path();
        if (path.isEmpty())
            QSKIP("the scripture database has not been built (resources/和合本.db)");
        BibleDatabase db(path);
        // The full text must have 66 books and the merged unit 24:29-30, the code smejs and 19
        // verses in 历代志上 22.
        QCOMPARE(db.book_names().size(), 66);
        const Units units = db.get_logical_verses(QStringLiteral("创世记"), 24, 29, 30);
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().label, QStringLiteral("29-30"));
        QVERIFY(units.first().text.contains(QStringLiteral("井旁")));
        QCOMPARE(db.find_book(QStringLiteral("smejs")), std::optional<QString>(QStringLiteral("撒母耳记上")));
        QCOMPARE(db.get_verse_count(QStringLiteral("历代志上"), 22), 19);
    }
};

// Runs the tests with only a core application, no GUI.
QTEST_GUILESS_MAIN(TestBibleDatabase)
#include "tst_bible_database.moc"
