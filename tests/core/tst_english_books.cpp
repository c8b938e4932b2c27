// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// English book names: the SBL names and abbreviations with the common short forms, numbered
// books written every usual way, beginnings of names, and where a reference's book ends.

#include "core/english_books.h"

#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

// Checks the English book name functions, which use book indexes from 0 (Genesis) to 65.
class TestEnglishBooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives typed text and the expected zero-based index, with -1 for no match.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("book"); // -1: none
        QTest::newRow("full name") << u"Genesis"_s << 0;
        QTest::newRow("SBL abbreviation") << u"Exod"_s << 1;
        // A trailing full stop is ignored.
        QTest::newRow("with a full stop") << u"Gen."_s << 0;
        QTest::newRow("any case") << u"jOHN"_s << 42;
        QTest::newRow("Jn") << u"Jn"_s << 42;
        QTest::newRow("Mk") << u"Mk"_s << 40;
        QTest::newRow("Ps") << u"Ps"_s << 18;
        QTest::newRow("Psalm") << u"Psalm"_s << 18;
        QTest::newRow("Song of Songs") << u"Song of Songs"_s << 21;
        QTest::newRow("Song of Solomon") << u"song of solomon"_s << 21;
        QTest::newRow("Qoh") << u"Qoh"_s << 20;
        QTest::newRow("1 Cor") << u"1 Cor"_s << 45;
        // Numbered books are matched with or without a space, in Roman numerals, as words and as
        // ordinals.
        QTest::newRow("1Co") << u"1Co"_s << 45;
        QTest::newRow("I Cor") << u"I Cor"_s << 45;
        QTest::newRow("First Corinthians") << u"First Corinthians"_s << 45;
        QTest::newRow("2nd Kings") << u"2nd Kings"_s << 11;
        QTest::newRow("III John") << u"III John"_s << 63;
        QTest::newRow("1 Jn") << u"1 Jn"_s << 61;
        QTest::newRow("Phlm") << u"Phlm"_s << 56;
        QTest::newRow("Revelations") << u"Revelations"_s << 65;
        // "Is" is taken as Isaiah, not as an unclear beginning.
        QTest::newRow("Isa is Isaiah") << u"Is"_s << 22;
        // A beginning that fits only one name selects that book; one that fits several, like
        // "Phi", selects none.
        QTest::newRow("beginning of one name") << u"Deuter"_s << 4;
        QTest::newRow("beginning of two names") << u"Phi"_s << -1;
        QTest::newRow("beginning of Philemon") << u"Phile"_s << 56;
        // "Zz" begins no book name, so there is no match.
        QTest::newRow("two letters are no beginning") << u"Zz"_s << -1;
        // A number alone names no book.
        QTest::newRow("a number alone") << u"1"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("Chinese") << u"约翰福音"_s << -1;
    }

    // value_or(-1) turns no match into -1, so one column covers both cases.
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, book);
        QCOMPARE(english_book(name).value_or(-1), book);
    }

    // Every full name reads back as its own book.
    void every_full_name_is_its_book()
    {
        // Every full name must map back to its own index, for all 66 books.
        for (int book = 0; book < 66; ++book)
            QCOMPARE(english_book(english_book_name(book)).value_or(-1), book);
        QCOMPARE(english_book_name(0), u"Genesis"_s);
        QCOMPARE(english_book_name(45), u"1 Corinthians"_s);
        // An index past the last book gives an empty name.
        QCOMPARE(english_book_name(66), QString());
    }

    // Each row gives typed text and the indexes of all books it could begin, in ascending order.
    void candidates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("books");
        QTest::newRow("Jo") << u"Jo"_s << QList<int>{5, 17, 28, 31, 42};
        // A numeral matches only books that can take that number, so "3" gives 63 alone.
        QTest::newRow("a numeral") << u"3"_s << QList<int>{63};
        // "I" matches both Roman-numeral first books and names beginning with I, such as Isaiah at
        // 22.
        QTest::newRow("Roman I") << u"I"_s << QList<int>{8, 10, 12, 22, 45, 51, 53, 59, 61};
        QTest::newRow("nothing") << u"Xq"_s << QList<int>{};
    }

    // The lists are compared exactly, so order matters as well as membership.
    void candidates()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, books);
        QCOMPARE(english_book_candidates(typed), books);
    }

    // Each row gives a reference, whether it starts with an English book, and its book and rest
    // parts.
    void splitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("rest");
        QTest::newRow("John 3:16") << u"John 3:16"_s << true << u"John"_s << u"3:16"_s;
        QTest::newRow("1Co 13:4") << u"1Co 13:4"_s << true << u"1Co"_s << u"13:4"_s;
        // Outer spaces are trimmed from both parts.
        QTest::newRow("1 Cor 13") << u" 1 Cor 13 "_s << true << u"1 Cor"_s << u"13"_s;
        QTest::newRow("Song of Songs 2:1") << u"Song of Songs 2:1"_s << true << u"Song of Songs"_s << u"2:1"_s;
        // A book with no chapter leaves rest empty.
        QTest::newRow("name alone") << u"Gen."_s << true << u"Gen."_s << QString();
        // A numeral alone counts as the start of an English numbered book.
        QTest::newRow("a numeral alone") << u"2"_s << true << u"2"_s << QString();
        // A chapter:verse with no book is not English.
        QTest::newRow("chapter and verse") << u"3:16"_s << false << QString() << QString();
        // "4 John" fails because no book takes the number 4.
        QTest::newRow("a fourth book") << u"4 John"_s << false << QString() << QString();
        QTest::newRow("Chinese") << u"约翰福音 3:16"_s << false << QString() << QString();
    }

    void splitting()
    {
        QFETCH(QString, text);
        QFETCH(bool, english);
        QFETCH(QString, book);
        QFETCH(QString, rest);
        const std::optional<EnglishReferenceParts> parts = split_english_reference(text);
        QCOMPARE(parts.has_value(), english);
        // Parts are compared only when a split was found.
        if (parts) {
            QCOMPARE(parts->book, book);
            QCOMPARE(parts->rest, rest);
        }
    }
};

QTEST_GUILESS_MAIN(TestEnglishBooks)
#include "tst_english_books.moc"
