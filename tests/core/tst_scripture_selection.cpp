// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/ordered_json.h"
#include "core/scripture_selection.h"

#include <QTest>

using namespace veridane;

using Spans = QList<VerseSpan>;
// Registering the list type lets QTest data columns hold lists of VerseSpan, so that
// addColumn<Spans> and QFETCH(Spans, ...) compile and compare.
Q_DECLARE_METATYPE(Spans)

class TestScriptureSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ends are given reversed (18 before 16), and the span is expected to store them in order
    // as 16 and 18. The default label carries the chapter and label(false) drops it. contains
    // checks both the chapter and the range, so 4:17 and 3:19 fall outside. The hash equals that
    // of the span built in order.
    void span_swaps_reversed_ends()
    {
        const VerseSpan span(3, 18, 16);
        QCOMPARE(span.start(), 16);
        QCOMPARE(span.end(), 18);
        QCOMPARE(span.label(), QStringLiteral("3:16-18"));
        QCOMPARE(span.label(false), QStringLiteral("16-18"));
        QVERIFY(span.contains(3, 17));
        QVERIFY(!span.contains(4, 17));
        QVERIFY(!span.contains(3, 19));
        QCOMPARE(qHash(span), qHash(VerseSpan(3, 16, 18)));
    }

    void construction_requires_book_and_spans()
    {
        // An empty book and an empty span list each throw ValueError, both through the constructor
        // and through from_spans.
        QVERIFY_THROWS_EXCEPTION(ValueError, ScriptureSelection(QString(), {VerseSpan(1, 1, 1)}));
        QVERIFY_THROWS_EXCEPTION(ValueError, ScriptureSelection(QStringLiteral("创世记"), {}));
        QVERIFY_THROWS_EXCEPTION(ValueError, ScriptureSelection::from_spans(QStringLiteral("创世记"), {}));
        // Builds the same rejected selection again so that the exact text of the ValueError can be
        // compared.
        try {
            ScriptureSelection(QStringLiteral("创世记"), {});
        } catch (const ValueError &error) {
            QCOMPARE(error.message(), QStringLiteral("spans must not be empty"));
        }
    }

    void single_chapter_defaults()
    {
        const QString book = QStringLiteral("约翰福音");
        // With only a chapter, the selection is verse 1 alone, and a start without an end is that
        // one verse. When the fifth argument gives the chapter's verse count (36) and no verses
        // are given, the whole chapter 3:1-36 is chosen. Given verses are kept as they are, and
        // from_legacy puts reversed ends (18, 16) in order like VerseSpan does.
        QCOMPARE(ScriptureSelection::single_chapter(book, 3).spans(), Spans{VerseSpan(3, 1, 1)});
        QCOMPARE(ScriptureSelection::single_chapter(book, 3, 16).spans(), Spans{VerseSpan(3, 16, 16)});
        QCOMPARE(ScriptureSelection::single_chapter(book, 3, {}, {}, 36).spans(), Spans{VerseSpan(3, 1, 36)});
        QCOMPARE(ScriptureSelection::single_chapter(book, 3, 16, 18, 36).spans(), Spans{VerseSpan(3, 16, 18)});
        QCOMPARE(ScriptureSelection::from_legacy(book, 3, 18, 16).spans(), Spans{VerseSpan(3, 16, 18)});
    }

    // merge_spans orders spans by chapter and then start. It joins overlapping runs (16-18 and
    // 17-21 become 16-21) and adjacent runs (16-18 and 19 become 16-19), and drops a run held
    // inside another. Runs in different chapters stay apart even when 1:30-31 runs straight into
    // 2:1-3.
    void merge_spans_data()
    {
        QTest::addColumn<Spans>("input");
        QTest::addColumn<Spans>("expected");
        QTest::newRow("sorted") << Spans{VerseSpan(1, 22, 25), VerseSpan(1, 16, 18), VerseSpan(1, 20, 20)}
                                << Spans{VerseSpan(1, 16, 18), VerseSpan(1, 20, 20), VerseSpan(1, 22, 25)};
        QTest::newRow("overlap") << Spans{VerseSpan(1, 16, 18), VerseSpan(1, 17, 21)} << Spans{VerseSpan(1, 16, 21)};
        QTest::newRow("touching") << Spans{VerseSpan(1, 19, 19), VerseSpan(1, 16, 18)} << Spans{VerseSpan(1, 16, 19)};
        QTest::newRow("contained") << Spans{VerseSpan(1, 1, 10), VerseSpan(1, 3, 4)} << Spans{VerseSpan(1, 1, 10)};
        QTest::newRow("chapters kept apart") << Spans{VerseSpan(2, 1, 3), VerseSpan(1, 30, 31)}
                                             << Spans{VerseSpan(1, 30, 31), VerseSpan(2, 1, 3)};
    }
    void merge_spans()
    {
        QFETCH(Spans, input);
        QFETCH(Spans, expected);
        QCOMPARE(ScriptureSelection::merge_spans(input), expected);
    }

    // Each row is parsed as verse text for Romans chapter 5 with 30 verses. Invalid text gives an
    // empty optional rather than an exception. Runs are split by spaces and the full-width comma
    // or semicolon. Full-width digits are read as digits, but a hyphen with spaces around it, an
    // en dash, letters, 0, anything past 30, a digit outside the BMP and a number too big to hold
    // all make the whole text invalid.
    void from_space_verses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Spans>("expected");
        QTest::newRow("sorted runs") << QStringLiteral("22-25，16-18 20") << true
                                     << Spans{VerseSpan(5, 16, 18), VerseSpan(5, 20, 20), VerseSpan(5, 22, 25)};
        QTest::newRow("overlap merges") << QStringLiteral("16-18 17-21") << true << Spans{VerseSpan(5, 16, 21)};
        QTest::newRow("touching merges") << QStringLiteral("16-18 19") << true << Spans{VerseSpan(5, 16, 19)};
        QTest::newRow("reversed run") << QStringLiteral("18-16") << true << Spans{VerseSpan(5, 16, 18)};
        QTest::newRow("full-width digits") << QStringLiteral("１６-１８；２０") << true
                                           << Spans{VerseSpan(5, 16, 18), VerseSpan(5, 20, 20)};
        QTest::newRow("zero") << QStringLiteral("0") << false << Spans{};
        QTest::newRow("past max") << QStringLiteral("31") << false << Spans{};
        QTest::newRow("spaced hyphen") << QStringLiteral("16 - 18") << false << Spans{};
        QTest::newRow("en dash") << QStringLiteral("16–18") << false << Spans{};
        QTest::newRow("letters") << QStringLiteral("16 a") << false << Spans{};
        QTest::newRow("empty") << QStringLiteral("   ") << false << Spans{};
        QTest::newRow("only separators") << QStringLiteral(",，;") << false << Spans{};
        QTest::newRow("digit outside the BMP") << QStringLiteral("1\U0001D7CE") << false << Spans{};
        QTest::newRow("huge number") << QStringLiteral("99999999999999999999") << false << Spans{};
    }
    void from_space_verses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(Spans, expected);
        // For example, "22-25，16-18 20" is read as 5:22-25, 5:16-18 and 5:20 and comes back sorted
        // as 16-18, 20, 22-25.
        const auto selection = ScriptureSelection::from_space_verses(QStringLiteral("罗马书"), 5, text, 30);
        QCOMPARE(selection.has_value(), valid);
        if (valid) {
            QCOMPARE(selection->spans(), expected);
            // The text form reads back to the same selection.
            QCOMPARE(ScriptureSelection::from_space_verses(QStringLiteral("罗马书"), 5,
                                                           selection->space_verse_text(), 30),
                     selection);
        }
    }

    // Trace of the reversed call: ends 3:3 and 1:5 become 1:5 to 3:3. Chapter 1 has 31 verses,
    // giving 1:5-31, chapter 2 has none and is left out, and chapter 3 gives 3:1-3. In the clamped
    // call, verses 40 and 50 both exceed 31, so only 1:31 remains. A range inside an empty
    // chapter, or inside a chapter whose count is unknown, throws ValueError.
    void expand_cross_chapter()
    {
        // This stands in for the verse-count lookup: 0 verses for chapter 2, no answer for chapter
        // 4, and 31 for every other chapter.
        const auto counts = [](const QString &, int chapter) -> std::optional<int> {
            if (chapter == 2)
                return 0; // a chapter with no verses in between is skipped
            if (chapter == 4)
                return std::nullopt;
            return 31;
        };
        const auto backwards = ScriptureSelection::expand_cross_chapter(QStringLiteral("创世记"), 3, 3, 1, 5, counts);
        QCOMPARE(backwards.spans(), (Spans{VerseSpan(1, 5, 31), VerseSpan(3, 1, 3)}));
        const auto clamped = ScriptureSelection::expand_cross_chapter(QStringLiteral("创世记"), 1, 40, 1, 50, counts);
        QCOMPARE(clamped.spans(), Spans{VerseSpan(1, 31, 31)});
        QVERIFY_THROWS_EXCEPTION(ValueError, ScriptureSelection::expand_cross_chapter(
                                                 QStringLiteral("创世记"), 2, 1, 2, 5, counts));
        QVERIFY_THROWS_EXCEPTION(ValueError, ScriptureSelection::expand_cross_chapter(
                                                 QStringLiteral("创世记"), 4, 1, 4, 5, counts));
    }

    // The label is always "book chapter:verses". The title uses the 章/节 form, with 篇 for 诗篇, only
    // when the selection is one run in one chapter, and otherwise equals the label. In the
    // expected labels, 1:28-31 followed by 2:1-3 reads as one run, 1:28-2:3, while 1:1-3 and 3:5
    // are listed apart.
    void labels_and_titles_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::newRow("single verse") << QStringLiteral("约翰福音") << Spans{VerseSpan(3, 16, 16)}
                                      << QStringLiteral("约翰福音 3:16") << QStringLiteral("约翰福音3章16节");
        QTest::newRow("psalm range") << QStringLiteral("诗篇") << Spans{VerseSpan(23, 1, 6)}
                                     << QStringLiteral("诗篇 23:1-6") << QStringLiteral("诗篇23篇1-6节");
        QTest::newRow("skipped verses") << QStringLiteral("诗篇") << Spans{VerseSpan(23, 1, 3), VerseSpan(23, 5, 5)}
                                        << QStringLiteral("诗篇 23:1-3,5") << QStringLiteral("诗篇 23:1-3,5");
        QTest::newRow("across chapters") << QStringLiteral("创世记") << Spans{VerseSpan(1, 28, 31), VerseSpan(2, 1, 3)}
                                         << QStringLiteral("创世记 1:28-2:3") << QStringLiteral("创世记 1:28-2:3");
        QTest::newRow("scattered") << QStringLiteral("创世记") << Spans{VerseSpan(1, 1, 3), VerseSpan(3, 5, 5)}
                                   << QStringLiteral("创世记 1:1-3,3:5") << QStringLiteral("创世记 1:1-3,3:5");
    }
    void labels_and_titles()
    {
        QFETCH(QString, book);
        QFETCH(Spans, spans);
        QFETCH(QString, label);
        QFETCH(QString, title);
        const ScriptureSelection selection(book, spans);
        QCOMPARE(selection.label(), label);
        QCOMPARE(selection.title(), title);
    }

    // space_verse_text writes a single chapter's runs with spaces between them. It gives an empty
    // string once the selection spans chapters, and to_legacy likewise gives no tuple then. A
    // one-run selection converts to (book, chapter, start, end).
    void space_verse_text()
    {
        const ScriptureSelection one_chapter(QStringLiteral("罗马书"),
                                             {VerseSpan(5, 16, 18), VerseSpan(5, 20, 20), VerseSpan(5, 22, 25)});
        QCOMPARE(one_chapter.space_verse_text(), QStringLiteral("16-18 20 22-25"));
        const ScriptureSelection two_chapters(QStringLiteral("罗马书"), {VerseSpan(5, 1, 2), VerseSpan(6, 1, 1)});
        QVERIFY(two_chapters.space_verse_text().isEmpty());
        QVERIFY(two_chapters.is_multi_chapter());
        QVERIFY(!two_chapters.to_legacy());
        QCOMPARE(*ScriptureSelection(QStringLiteral("罗马书"), {VerseSpan(5, 1, 2)}).to_legacy(),
                 std::tuple(QStringLiteral("罗马书"), 5, 1, 2));
    }

    // The persisted form is written into config.ini: key order and round trip both matter.
    void history_entry_round_trip()
    {
        // The spans are passed with chapter 2 first, and the expected JSON keeps that order rather
        // than sorting. It also keeps the key order book, spans and c, s, e. The entry must read
        // back equal both as a QVariant and after a trip through JSON text.
        const ScriptureSelection selection(QStringLiteral("创世记"), {VerseSpan(2, 1, 3), VerseSpan(1, 28, 31)});
        const QVariant entry = selection.to_history_entry();
        QCOMPARE(to_json(entry),
                 QStringLiteral(R"({"book": "创世记", "spans": [{"c": 2, "s": 1, "e": 3}, {"c": 1, "s": 28, "e": 31}]})"));
        QCOMPARE(ScriptureSelection::from_history_entry(entry), selection);
        bool ok = false;
        QCOMPARE(ScriptureSelection::from_history_entry(parse_json(to_json(entry), &ok)), selection);
        QVERIFY(ok);
    }

    void history_entry_bad_input_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        // Old entries, a four-item list of book, chapter, start and end, are still read, with
        // numbers given either as numbers or as text. Any other shape, a missing or empty part, or
        // text that is not a number gives an empty optional.
        QTest::newRow("legacy list") << QStringLiteral(R"(["约翰福音", 3, 16, 18])") << true;
        QTest::newRow("legacy numbers as text") << QStringLiteral(R"(["约翰福音", "3", "16", "18"])") << true;
        QTest::newRow("empty spans") << QStringLiteral(R"({"book": "约翰福音", "spans": []})") << false;
        QTest::newRow("no spans") << QStringLiteral(R"({"book": "约翰福音"})") << false;
        QTest::newRow("empty book") << QStringLiteral(R"({"book": "", "spans": [{"c":1,"s":1,"e":1}]})") << false;
        QTest::newRow("span missing key") << QStringLiteral(R"({"book": "约", "spans": [{"c":1,"s":1}]})") << false;
        QTest::newRow("span not a map") << QStringLiteral(R"({"book": "约", "spans": [3]})") << false;
        QTest::newRow("spans not a list") << QStringLiteral(R"({"book": "约", "spans": {"c":1}})") << false;
        QTest::newRow("number text fails") << QStringLiteral(R"({"book": "约", "spans": [{"c":"x","s":1,"e":1}]})") << false;
        QTest::newRow("three values") << QStringLiteral(R"(["约翰福音", 3, 16])") << false;
        QTest::newRow("string") << QStringLiteral(R"("约翰福音")") << false;
        QTest::newRow("null") << QStringLiteral("null") << false;
    }
    void history_entry_bad_input()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        bool ok = false;
        const QVariant entry = parse_json(json, &ok);
        // Every row is valid JSON, so a wrong answer points at from_history_entry rather than at
        // the parser.
        QVERIFY(ok);
        QCOMPARE(ScriptureSelection::from_history_entry(entry).has_value(), valid);
    }

    // The first two selections are equal and take one place in the set, and the third differs only
    // in its end verse. This needs qHash and operator== to agree for ScriptureSelection.
    void hashable_as_keys()
    {
        QSet<ScriptureSelection> set;
        set.insert(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 16)}));
        set.insert(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 16)}));
        set.insert(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 17)}));
        QCOMPARE(set.size(), 2);
    }
};

// The test class is declared in this .cpp file, so the moc output is included at the end, and the
// test runs without a GUI application.
QTEST_GUILESS_MAIN(TestScriptureSelection)
#include "tst_scripture_selection.moc"
