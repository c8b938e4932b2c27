// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference parser and book matcher: the suffix grammar with every range check, full-width
// separators, and the rule that settles a typed code on one book.

#include "core/bible_database.h"
#include "core/book_matcher.h"
#include "core/search_parser.h"
#include "support/fixture_db.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Counts shaped like 约翰福音 in the standard fixture, plus the gaps the parser must survive:
// chapter 5 is missing from the verse table and "无章书" has no chapters at all.
std::optional<int> chapters_of(const QString &book)
{
    // Only John and Psalms have real counts; 无章书 gives no answer at all, and every other book has
    // 3 chapters.
    if (book == u"约翰福音")
        return 21;
    if (book == u"诗篇")
        return 150;
    if (book == u"无章书")
        return std::nullopt;
    return 3;
}

// John 3 has 36 verses and John 5 has 0 although it lies within John's 21 chapters; 无章书 gives no
// answer, and every other chapter has 10, which is why the whole-chapter rows for John 21 and
// Psalm 23 end at verse 10.
std::optional<int> verses_of(const QString &book, int chapter)
{
    if (book == u"约翰福音" && chapter == 3)
        return 36;
    if (book == u"约翰福音" && chapter == 5)
        return 0;
    if (book == u"诗篇" && chapter == 119)
        return 176;
    if (book == u"无章书")
        return std::nullopt;
    return 10;
}

std::optional<QString> exact_of(const QString &letters)
{
    // The letters are normalised first, so "YHFY", "y-h-f-y" and "yhfy" all reach the same book;
    // only two codes are known here.
    const QString code = BookMatcher::normalize(letters);
    if (code == u"yhfy")
        return u"约翰福音"_s;
    if (code == u"sp")
        return u"诗篇"_s;
    return std::nullopt;
}

QString label_of(const std::optional<ScriptureSelection> &selection)
{
    // An empty label stands for no selection, so every row can compare a single QString.
    return selection ? selection->label() : QString();
}

} // namespace

class TestReferenceParser : public QObject
{
    Q_OBJECT

private:
    // Holds both database files; QTemporaryDir removes the directory when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_codes_db; // books with hand-picked codes
    // Built by the shared fixture helper; realCodesOfTheStandardBooks expects its 66 books.
    std::unique_ptr<BibleDatabase> m_standard_db;

private Q_SLOTS:
    // Runs once before any test function, so the two databases are shared by all rows.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Codes chosen to expose the matcher's rules: "ab" begins "abc", "qm" is shared, one
        // book has no code and one code is written with capitals and punctuation.
        const QString codes_path = m_dir.filePath(u"codes.db"_s);
        test::exec_sql(codes_path,
                       {u"CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"_s,
                        u"CREATE TABLE Books (id INTEGER, ShortName TEXT, Pinyin TEXT, LongName TEXT)"_s});
        // Rows are id, ShortName, Pinyin code and LongName; " X.y_Z " normalises to "xyz", "ABC"
        // to "abc", and both "qm" and "q m" to "qm", so two books share one code.
        const QList<QVariantList> books = {
            {1, u"甲"_s, u"ab"_s, u"甲书"_s},        {2, u"乙"_s, u"ABC"_s, u"乙书"_s},
            {3, u"丙"_s, QString(u""_s), u"丙书"_s}, {4, u"丁"_s, u" X.y_Z "_s, u"丁书"_s},
            {5, u"戊"_s, u"qm"_s, u"戊书"_s},        {6, u"己"_s, u"q m"_s, u"己书"_s},
        };
        test::insert_rows(codes_path, u"INSERT INTO Books VALUES (?1, ?2, ?3, ?4)"_s, books);
        // Every one of the six books gets chapter 1 with verses 1 to 5, so ranges such as 1:2-4
        // are in range.
        QList<QVariantList> verses;
        for (int id = 1; id <= 6; ++id)
            for (int verse = 1; verse <= 5; ++verse)
                verses.append({id, 1, verse, u"经文"_s});
        test::insert_rows(codes_path, u"INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"_s, verses);
        m_codes_db = std::make_unique<BibleDatabase>(codes_path);

        const QString standard_dir = m_dir.filePath(u"standard"_s);
        // The standard fixture gets its own subdirectory inside the temporary directory.
        QVERIFY(QDir().mkpath(standard_dir));
        m_standard_db = std::make_unique<BibleDatabase>(test::make_standard_fixture(standard_dir));
    }

    void matcherNormalize_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // normalize drops spaces, dots, underscores and hyphens and lowercases what is left.
        QTest::newRow("dots, underscore and spaces") << QVariant(u"  Y.H_ "_s) << u"yh"_s;
        QTest::newRow("inner space and capitals") << QVariant(u"JH FY"_s) << u"jhfy"_s;
        QTest::newRow("hyphen") << QVariant(u"y-h-f-y"_s) << u"yhfy"_s;
        // A null QVariant gives an empty string, and a number is taken as its decimal text, so 40
        // gives "40".
        QTest::newRow("null") << QVariant() << QString();
        QTest::newRow("number") << QVariant(40) << u"40"_s;
        QTest::newRow("all spaces") << QVariant(u"   "_s) << QString();
    }
    void matcherNormalize()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(BookMatcher::normalize(value), expected);
        // For text rows the QString overload must agree with the QVariant one.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(BookMatcher::normalize(value.toString()), expected);
    }

    void matcherLookups_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("exact");
        // candidates are the books whose code begins with the normalised query, exact is the book
        // whose code equals it, and settled is what unique_match returns.
        QTest::addColumn<QString>("settled");
        // A code that is the whole of one code and the start of another settles nothing.
        QTest::newRow("ab begins abc") << u"ab"_s << QStringList{u"甲书"_s, u"乙书"_s} << u"甲书"_s << QString();
        // "abc" is the whole of one code and begins no other, so its single exact candidate
        // settles.
        QTest::newRow("abc") << u"abc"_s << QStringList{u"乙书"_s} << u"乙书"_s << u"乙书"_s;
        QTest::newRow("capitals and dots") << u" A.b C"_s << QStringList{u"乙书"_s} << u"乙书"_s << u"乙书"_s;
        // "a" begins both "ab" and "abc" and equals neither, so nothing is exact and nothing
        // settles.
        QTest::newRow("one letter, two books") << u"a"_s << QStringList{u"甲书"_s, u"乙书"_s} << QString() << QString();
        // One typed letter with one candidate settles even though the code is longer.
        QTest::newRow("one letter, one book") << u"x"_s << QStringList{u"丁书"_s} << QString() << u"丁书"_s;
        QTest::newRow("capital letter, one book") << u"X"_s << QStringList{u"丁书"_s} << QString() << u"丁书"_s;
        // The one-letter rule counts the typed characters, not the normalised ones.
        QTest::newRow("space and one letter") << u" x"_s << QStringList{u"丁书"_s} << QString() << QString();
        // Two typed letters that only begin a code settle nothing even with a single candidate,
        // unlike a single typed letter.
        QTest::newRow("partial code") << u"xy"_s << QStringList{u"丁书"_s} << QString() << QString();
        // The stored code " X.y_Z " is compared in its normalised form "xyz".
        QTest::newRow("punctuated stored code") << u"xyz"_s << QStringList{u"丁书"_s} << u"丁书"_s << u"丁书"_s;
        // Both books normalise to "qm"; exact still answers 戊书, but with two candidates nothing
        // settles.
        QTest::newRow("shared code") << u"qm"_s << QStringList{u"戊书"_s, u"己书"_s} << u"戊书"_s << QString();
        QTest::newRow("no book") << u"z"_s << QStringList{} << QString() << QString();
        QTest::newRow("empty") << QString() << QStringList{} << QString() << QString();
        QTest::newRow("all spaces") << u"   "_s << QStringList{} << QString() << QString();
        // A digit stays in the normalised query, and no code begins with "ab1".
        QTest::newRow("letters and digits") << u"ab1"_s << QStringList{} << QString() << QString();
    }
    void matcherLookups()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, candidates);
        QFETCH(QString, exact);
        QFETCH(QString, settled);
        // A fresh matcher per row, so the first candidates call never comes from an earlier row.
        const BookMatcher matcher(*m_codes_db);
        QCOMPARE(matcher.candidates(query), candidates);
        QCOMPARE(matcher.candidates(query), candidates); // served again, from the cache
        QCOMPARE(matcher.exact(query).value_or(QString()), exact);
        QCOMPARE(matcher.unique_match(query).value_or(QString()), settled);
    }

    // A book without a code is never offered for letters, yet its full name still finds it.
    void bookWithoutCode()
    {
        const BookMatcher matcher(*m_codes_db);
        // The book stored with an empty code reports an empty code.
        QCOMPARE(matcher.code(u"丙书"_s), QString());
        for (const QString &query : {u"a"_s, u"b"_s, u"q"_s, u"x"_s})
            QVERIFY(!matcher.candidates(query).contains(u"丙书"_s));
        // An empty query finds no book by exact code, so the empty stored code never matches it.
        QVERIFY(!matcher.exact(QString()));

        const SearchParser parser;
        // The lambdas adapt the matcher and the database to the callback parameters parse takes.
        const auto exact = [&matcher](const QString &letters) { return matcher.exact(letters); };
        const auto chapters = [this](const QString &book) {
            // The database counts are wrapped into std::optional<int>, the form the parser's
            // callbacks return.
            return std::optional<int>(m_codes_db->get_chapter_count(book));
        };
        const auto verses = [this](const QString &book, int chapter) {
            return std::optional<int>(m_codes_db->get_verse_count(book, chapter));
        };
        // With the list of full book names passed, the name 丙书 finds the book that letters never
        // offer.
        QCOMPARE(label_of(parser.parse(u"丙书 1:3"_s, std::nullopt, exact, chapters, verses, m_codes_db->book_names())),
                 u"丙书 1:3"_s);
        // Without a names list, the letters "abc" still find 乙书, and 2-4 lies within its five
        // verses.
        QCOMPARE(label_of(parser.parse(u"abc 1:2-4"_s, std::nullopt, exact, chapters, verses)), u"乙书 1:2-4"_s);
    }

    // Every real code finds its own book; the two codes that begin other codes stay candidates.
    void realCodesOfTheStandardBooks()
    {
        const BookMatcher matcher(*m_standard_db);
        QCOMPARE(m_standard_db->book_names().size(), 66);
        // For each standard book the code must be non-empty, find the book again by exact match
        // and be among its own candidates; unique_match settles it only when it is the sole
        // candidate.
        for (const QString &book : m_standard_db->book_names()) {
            const QString code = matcher.code(book);
            QVERIFY2(!code.isEmpty(), qPrintable(book));
            QCOMPARE(matcher.exact(code).value_or(QString()), book);
            QVERIFY2(matcher.candidates(code).contains(book), qPrintable(book));
            if (matcher.candidates(code).size() == 1)
                QCOMPARE(matcher.unique_match(code).value_or(QString()), book);
            else
                QVERIFY2(!matcher.unique_match(code), qPrintable(book));
        }
        // "lwj" is offered for three books and "yg" for two, in the order listed here.
        QCOMPARE(matcher.candidates(u"lwj"_s), (QStringList{u"利未记"_s, u"列王纪上"_s, u"列王纪下"_s}));
        QCOMPARE(matcher.candidates(u"yg"_s), (QStringList{u"雅歌"_s, u"雅各书"_s}));
        QCOMPARE(matcher.unique_match(u"yhfy"_s).value_or(QString()), u"约翰福音"_s);
        // "yhf" only begins a code and is more than one typed letter, so it settles nothing.
        QVERIFY(!matcher.unique_match(u"yhf"_s));
        // A single typed letter settles when exactly one book's code begins with it, here 阿摩司书.
        QCOMPARE(matcher.unique_match(u"a"_s).value_or(QString()), u"阿摩司书"_s);
    }

    void parserNormalize_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Full-width colons become ':', both kinds of full stop become '.', and surrounding spaces
        // are trimmed.
        QTest::newRow("full-width colon") << QVariant(u" 3：16 "_s) << u"3:16"_s;
        QTest::newRow("full-width full stop") << QVariant(u"3．16"_s) << u"3.16"_s;
        QTest::newRow("ideographic full stop") << QVariant(u"3。16"_s) << u"3.16"_s;
        // Dashes other than the ASCII hyphen are left as they are, which is why the en dash and
        // full-width hyphen rows below fail.
        QTest::newRow("dashes untouched") << QVariant(u"3:16–18－19"_s) << u"3:16–18－19"_s;
        QTest::newRow("null") << QVariant() << QString();
    }
    void parserNormalize()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(SearchParser::normalize(value), expected);
    }

    void parseSuffix_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("suffix");
        // Labels take the form "book chapter:verse" for one verse or "book chapter:first-last" for
        // a run.
        QTest::addColumn<QString>("expected"); // the selection's label, empty for none
        const QString jn = u"约翰福音"_s;
        // A chapter alone becomes the whole chapter, verses 1 to the count verses_of gives, here
        // 36.
        QTest::newRow("whole chapter") << jn << u"3"_s << u"约翰福音 3:1-36"_s;
        QTest::newRow("whole chapter, spaces") << jn << u"  21 "_s << u"约翰福音 21:1-10"_s;
        QTest::newRow("one verse") << jn << u"3:16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("full stop separator") << jn << u"3.16"_s << u"约翰福音 3:16"_s;
        // Spaces may stand on either side of the separator, full-width colon included.
        QTest::newRow("spaced full-width colon") << jn << u"3 ： 16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("full-width colon") << jn << u"3：16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("ideographic full stop") << jn << u"3。16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("full-width full stop") << jn << u"3．16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("ideographic space around colon") << jn << u"3　:　16"_s << u"约翰福音 3:16"_s;
        // Full-width digits and leading zeros read as plain numbers.
        QTest::newRow("full-width digits") << jn << u"３:１６"_s << u"约翰福音 3:16"_s;
        QTest::newRow("leading zeros") << jn << u"03:016"_s << u"约翰福音 3:16"_s;
        // A trailing hyphen runs to the chapter's last verse, 36 here.
        QTest::newRow("to the end") << jn << u"3:16-"_s << u"约翰福音 3:16-36"_s;
        QTest::newRow("to the end, spaced") << jn << u"3:16 - "_s << u"约翰福音 3:16-36"_s;
        // When the open run starts on the last verse, it collapses to that one verse, as does a
        // run whose start equals its end.
        QTest::newRow("last verse to the end") << jn << u"3:36-"_s << u"约翰福音 3:36"_s;
        QTest::newRow("run") << jn << u"3:16-18"_s << u"约翰福音 3:16-18"_s;
        QTest::newRow("run, spaced") << jn << u"3:16 - 18"_s << u"约翰福音 3:16-18"_s;
        QTest::newRow("run to the last verse") << jn << u"3:16-36"_s << u"约翰福音 3:16-36"_s;
        QTest::newRow("run of one") << jn << u"3:16-16"_s << u"约翰福音 3:16"_s;
        // Psalm 119's 176 verses come from verses_of, not the default of 10.
        QTest::newRow("long chapter") << u"诗篇"_s << u"119:170-176"_s << u"诗篇 119:170-176"_s;
        // Range checks: nothing is clamped or swapped.
        QTest::newRow("reversed run") << jn << u"3:18-16"_s << QString();
        QTest::newRow("end past the chapter") << jn << u"3:16-99"_s << QString();
        // 37 is one past John 3's last verse.
        QTest::newRow("end one past") << jn << u"3:16-37"_s << QString();
        QTest::newRow("verse past the chapter") << jn << u"3:37"_s << QString();
        QTest::newRow("open range past the chapter") << jn << u"3:37-"_s << QString();
        QTest::newRow("verse 0") << jn << u"3:0"_s << QString();
        QTest::newRow("chapter 0") << jn << u"0"_s << QString();
        QTest::newRow("chapter 0 with verse") << jn << u"0:1"_s << QString();
        QTest::newRow("chapter past the book") << jn << u"22"_s << QString();
        QTest::newRow("chapter past the book with verse") << jn << u"22:1"_s << QString();
        // Chapter 5 lies within John's 21 chapters, but its verse count of 0 makes every reference
        // to it fail.
        QTest::newRow("chapter without verses") << jn << u"5"_s << QString();
        QTest::newRow("verse in chapter without verses") << jn << u"5:1"_s << QString();
        // A count callback giving no answer reads as 0, so the book has no chapter 1.
        QTest::newRow("book without chapters") << u"无章书"_s << u"1"_s << QString();
        // Forty nines overflow int; numberValue shows such digits saturate at INT_MAX, which is
        // still past any count.
        QTest::newRow("huge chapter") << jn << QString(40, u'9') << QString();
        QTest::newRow("huge verse") << jn << u"3:"_s + QString(40, u'9') << QString();
        QTest::newRow("huge end") << jn << u"3:16-"_s + QString(40, u'9') << QString();
        // Forms outside the grammar.
        QTest::newRow("empty") << jn << QString() << QString();
        QTest::newRow("blank") << jn << u"   "_s << QString();
        // A space alone does not separate chapter from verse.
        QTest::newRow("space separator") << jn << u"3 16"_s << QString();
        QTest::newRow("two hyphens") << jn << u"3:16-18-20"_s << QString();
        QTest::newRow("colon alone") << jn << u"3:"_s << QString();
        QTest::newRow("list of verses") << jn << u"3:16,18"_s << QString();
        QTest::newRow("cross-chapter") << jn << u"3:16-4:2"_s << QString();
        QTest::newRow("Chinese numeral chapter") << jn << u"三"_s << QString();
        QTest::newRow("Chinese numeral verse") << jn << u"三:十六"_s << QString();
        // The en dash and full-width hyphen are not range marks, matching SearchParser::normalize
        // leaving them alone.
        QTest::newRow("en dash") << jn << u"3:16–18"_s << QString();
        QTest::newRow("full-width hyphen") << jn << u"3:16－18"_s << QString();
        QTest::newRow("em dash to the end") << jn << u"3:16—"_s << QString();
        // A line break counts as white space around the separator.
        QTest::newRow("line break inside") << jn << u"3\n:16"_s << u"约翰福音 3:16"_s;
        QTest::newRow("letters") << jn << u"3:16a"_s << QString();
        QTest::newRow("negative") << jn << u"-3"_s << QString();
    }
    void parseSuffix()
    {
        QFETCH(QString, book);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        const SearchParser parser;
        QCOMPARE(label_of(parser.parse_suffix(book, suffix, chapters_of, verses_of)), expected);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        // selected is the book the widget has fixed, empty for none, and names is the list of full
        // names to match, empty for none.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        const QString jn = u"约翰福音"_s;
        const QStringList names{u"诗篇"_s, u"约翰"_s, u"约翰福音"_s};
        // The form in which the widget keeps its box.
        QTest::newRow("fixed book, name and suffix") << u"约翰福音 3:16"_s << jn << QStringList() << u"约翰福音 3:16"_s;
        // The book name may run straight into the suffix without a space.
        QTest::newRow("fixed book, no space") << u"约翰福音3:16-18"_s << jn << QStringList() << u"约翰福音 3:16-18"_s;
        // The full-width hyphen at the end is not a range mark, so the whole text fails even with
        // a fixed book.
        QTest::newRow("fixed book, full-width") << u" 约翰福音 3：16－"_s << jn << QStringList() << QString();
        // With a fixed book the whole text may be the suffix alone.
        QTest::newRow("fixed book, whole text is suffix") << u"3:16"_s << jn << QStringList() << u"约翰福音 3:16"_s;
        QTest::newRow("fixed book, name alone") << u"约翰福音"_s << jn << QStringList() << QString();
        // With no fixed book, no letters and no name at the start, nothing chooses a book.
        QTest::newRow("nothing names a book") << u"3:16"_s << QString() << names << QString();
        // Letters may run straight into the digits; exact_of maps "yhfy" to John.
        QTest::newRow("letters") << u"yhfy3:16"_s << QString() << QStringList() << u"约翰福音 3:16"_s;
        QTest::newRow("capital letters and space") << u"YHFY 3:16-"_s << QString() << QStringList()
                                                   << u"约翰福音 3:16-36"_s;
        // Letters that name a book take its place over the fixed book.
        QTest::newRow("letters win over fixed book") << u"sp 119:176"_s << jn << QStringList() << u"诗篇 119:176"_s;
        QTest::newRow("unknown letters") << u"zz 3:16"_s << QString() << names << QString();
        // Unknown letters fail rather than falling back to the fixed book.
        QTest::newRow("unknown letters, fixed book") << u"zz 3:16"_s << jn << QStringList() << QString();
        // "约翰" begins "约翰福音"; the longer name must win.
        QTest::newRow("longest name first") << u"约翰福音3:16"_s << QString() << names << u"约翰福音 3:16"_s;
        QTest::newRow("name without suffix") << u"诗篇"_s << QString() << names << QString();
        // Psalm 23 uses the default count of 10 verses.
        QTest::newRow("name with spaces") << u"诗篇  23 "_s << QString() << names << u"诗篇 23:1-10"_s;
        QTest::newRow("empty") << QString() << jn << names << QString();
        QTest::newRow("blank") << u" \n "_s << jn << names << QString();
        QTest::newRow("line breaks") << u"约翰福音\n3:16\n"_s << jn << QStringList() << u"约翰福音 3:16"_s;
        QTest::newRow("Chinese numerals") << u"约翰福音 三:十六"_s << jn << names << QString();
        // 5000 ones overflow any count, so the reference fails.
        QTest::newRow("very long") << u"约翰福音 3:"_s + QString(5000, u'1') << jn << names << QString();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        const SearchParser parser;
        // Empty columns become nullopt, so parse sees no fixed book and no names list rather than
        // empty ones.
        const std::optional<QString> fixed = selected.isEmpty() ? std::nullopt : std::optional<QString>(selected);
        const std::optional<QStringList> list = names.isEmpty() ? std::nullopt : std::optional<QStringList>(names);
        QCOMPARE(label_of(parser.parse(text, fixed, exact_of, chapters_of, verses_of, list)), expected);
    }

    // The counting functions may be missing or answer nothing; both read as 0.
    void parseWithoutCounts()
    {
        const SearchParser parser;
        // Null callbacks read as counts of 0, so the reference fails instead of crashing.
        QVERIFY(!parser.parse_suffix(u"约翰福音"_s, u"3:16"_s, nullptr, nullptr));
        QVERIFY(!parser.parse_suffix(u"约翰福音"_s, u"3:16"_s, chapters_of, nullptr));
        // Without an exact callback the letters cannot name a book.
        QVERIFY(!parser.parse(u"yhfy 3:16"_s, std::nullopt, nullptr, chapters_of, verses_of));
    }

    void parseReference_data()
    {
        // parse_reference only splits text into chapter, verse and end strings and checks no
        // range, so 0:99-1 is valid; it also rejects the open run that parse_suffix accepts.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("verse"); // "-" for absent
        QTest::addColumn<QString>("end");
        QTest::newRow("chapter") << u"3"_s << true << u"3"_s << u"-"_s << u"-"_s;
        QTest::newRow("verse") << u"3:16"_s << true << u"3"_s << u"16"_s << u"-"_s;
        QTest::newRow("run") << u"3:16-18"_s << true << u"3"_s << u"16"_s << u"18"_s;
        // Spaces and the full-width colon are accepted, and the parts come back as the plain digit
        // strings 3, 16 and 18.
        QTest::newRow("spaced full-width") << u" 3 ： 16 - 18 "_s << true << u"3"_s << u"16"_s << u"18"_s;
        QTest::newRow("no range test") << u"0:99-1"_s << true << u"0"_s << u"99"_s << u"1"_s;
        QTest::newRow("open range") << u"3:16-"_s << false << QString() << QString() << QString();
        QTest::newRow("open range, spaced") << u"3:16 - "_s << false << QString() << QString() << QString();
        QTest::newRow("colon alone") << u"3:"_s << false << QString() << QString() << QString();
        QTest::newRow("letters") << u"abc"_s << false << QString() << QString() << QString();
        QTest::newRow("en dash") << u"3:16–18"_s << false << QString() << QString() << QString();
        QTest::newRow("empty") << QString() << false << QString() << QString() << QString();
    }
    void parseReference()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        const std::optional<ReferenceParts> parts = SearchParser::parse_reference(value);
        QCOMPARE(parts.has_value(), valid);
        if (!parts)
            return;
        QFETCH(QString, chapter);
        QFETCH(QString, verse);
        QFETCH(QString, end);
        QCOMPARE(parts->chapter, chapter);
        // value_or maps an absent verse or end to "-", the marker the rows use.
        QCOMPARE(parts->verse.value_or(u"-"_s), verse);
        QCOMPARE(parts->end.value_or(u"-"_s), end);
    }

    // The parser against a real database through the matcher and the database's own counts.
    void parseOnTheStandardFixture()
    {
        const BookMatcher matcher(*m_standard_db);
        const SearchParser parser;
        const auto exact = [&matcher](const QString &letters) { return matcher.exact(letters); };
        const auto chapters = [this](const QString &book) {
            return std::optional<int>(m_standard_db->get_chapter_count(book));
        };
        const auto verses = [this](const QString &book, int chapter) {
            return std::optional<int>(m_standard_db->get_verse_count(book, chapter));
        };
        const QStringList names = m_standard_db->book_names();
        // Through the database's real counts John 3 still ends at verse 36.
        QCOMPARE(label_of(parser.parse(u"yhfy 3:16-"_s, std::nullopt, exact, chapters, verses, names)),
                 u"约翰福音 3:16-36"_s);
        // 约翰一书 is found by its full name in the list that also holds 约翰福音.
        QCOMPARE(label_of(parser.parse(u"约翰一书 1:9"_s, std::nullopt, exact, chapters, verses, names)),
                 u"约翰一书 1:9"_s);
        // "csj" reaches 创世记; 24:67 is accepted and 24:68 is not, so the fixture's Genesis 24 has
        // 67 verses.
        QCOMPARE(label_of(parser.parse(u"csj 24:67"_s, std::nullopt, exact, chapters, verses, names)),
                 u"创世记 24:67"_s);
        QCOMPARE(label_of(parser.parse(u"csj 24:68"_s, std::nullopt, exact, chapters, verses, names)), QString());
        // Chapter 22 is past John's 21 chapters in the fixture too.
        QCOMPARE(label_of(parser.parse(u"yhfy 22"_s, std::nullopt, exact, chapters, verses, names)), QString());
    }

    void numberValue_data()
    {
        // number_value gives the integer and number_text the digit string with leading zeros
        // removed and full-width digits made plain.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"16"_s << 16 << u"16"_s;
        QTest::newRow("leading zeros") << u"0016"_s << 16 << u"16"_s;
        // All zeros become the single digit "0".
        QTest::newRow("zero") << u"000"_s << 0 << u"0"_s;
        QTest::newRow("full-width") << u"１６"_s << 16 << u"16"_s;
        // Twenty nines saturate the integer at INT_MAX, while the text keeps every digit.
        QTest::newRow("saturates") << u"99999999999999999999"_s << INT_MAX << u"99999999999999999999"_s;
    }
    void numberValue()
    {
        QFETCH(QString, digits);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(SearchParser::number_value(digits), value);
        QCOMPARE(SearchParser::number_text(digits), text);
    }
};

// Builds main() with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestReferenceParser)
#include "tst_reference_parser.moc"
