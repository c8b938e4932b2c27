// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Full-text search in an English translation: words without regard to case, a single word found
// inside longer ones, phrases of several words as whole words in a row (or in order, gap), all
// phrases together, the book scope and paging, the answer from memory equal to the slow scan.

#include "core/bible_database.h"
#include "core/scripture_search.h"
#include "core/verse_text_index_slot.h"
#include "core/verse_words.h"
#include "support/fixture_db.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

// Every test shares these two databases, which are opened once in initTestCase and kept for the
// whole run.
class TestWordSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The translation fixture: every search, paging and index check runs against it.
    std::unique_ptr<BibleDatabase> m_english;
    // Kept only to show that the standard fixture does not read by words.
    std::unique_ptr<BibleDatabase> m_chinese;

    // Every row of the fixture whose words match, counted the plain way.
    int expected_count(const QString &query, bool gap)
    {
        // Walks every book, chapter and logical verse directly. This gives a count that does not
        // depend on search_scripture or on the index, so the totals of both search paths can be
        // checked against it.
        int count = 0;
        for (const QString &book : m_english->book_names()) {
            for (int chapter = 1; chapter <= m_english->get_chapter_count(book); ++chapter) {
                for (const LogicalVerse &unit : m_english->get_logical_verses(book, chapter)) {
                    // With gap true, the words of a phrase must come in order but may have others
                    // between them; with false, they must stand in a row. For example, "loved Son"
                    // matches John 3:16 only with gap.
                    if (words_match(verse_words(unit.text), word_search_phrases(query), gap))
                        ++count;
                }
            }
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both fixtures are built under m_dir, which lives as long as the test object, so their
        // files stay valid for every test.
        m_english = std::make_unique<BibleDatabase>(test::make_translation_fixture(m_dir.path()));
        m_chinese = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
    }

    void words_of_a_verse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("case and punctuation") << u"For God so loved the world,"_s
                                              << QStringList{u"for"_s, u"god"_s, u"so"_s, u"loved"_s, u"the"_s, u"world"_s};
        // The right single quote inside a word comes out as an ASCII apostrophe.
        QTest::newRow("apostrophes") << u"Yahweh’s law, don't"_s << QStringList{u"yahweh's"_s, u"law"_s, u"don't"_s};
        // Curly quotes around words are dropped instead of being kept as apostrophes.
        QTest::newRow("quote marks are no apostrophes") << u"“Let ‘it’ be.”"_s << QStringList{u"let"_s, u"it"_s, u"be"_s};
        // A hyphen and an em dash both split words, so "forty-two" gives two words.
        QTest::newRow("dashes separate") << u"forty-two—Amen"_s << QStringList{u"forty"_s, u"two"_s, u"amen"_s};
        QTest::newRow("letters beyond ASCII") << u"ÉLOÏM Ἀβραάμ"_s << QStringList{u"éloïm"_s, u"ἀβραάμ"_s};
    }

    void words_of_a_verse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(verse_words(text), words);
    }

    void which_texts_read_by_words()
    {
        QVERIFY(reads_by_words(*m_english));
        QVERIFY(!reads_by_words(*m_chinese));
        // A one-verse file whose Info table gives the language zh-Hans. It must not read by words
        // either.
        test::exec_sql(m_dir.filePath(u"zh.db"_s), {u"CREATE TABLE Bible (Book, Chapter, Verse, Scripture)"_s,
                                                    u"INSERT INTO Bible VALUES (1, 1, 1, '起初')"_s,
                                                    u"CREATE TABLE Info (Key, Value)"_s,
                                                    u"INSERT INTO Info VALUES ('language', 'zh-Hans')"_s});
        QVERIFY(!reads_by_words(BibleDatabase(m_dir.filePath(u"zh.db"_s))));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("first"); // "book chapter:verse" of the first result; empty: none
        QTest::addColumn<bool>("more_than_one");
        // In gap mode, a single word also matches longer words, so "love" finds "loved" in more
        // than one verse.
        QTest::newRow("one word inside longer ones") << u"love"_s << MODE_GAP << u"创世记 1:5"_s << true;
        QTest::newRow("any case") << u"LOVE"_s << MODE_GAP << u"创世记 1:5"_s << true;
        QTest::newRow("phrase as whole words") << u"only born Son"_s << MODE_CONTIGUOUS << u"约翰福音 3:16"_s << false;
        QTest::newRow("phrase over punctuation") << u"world that"_s << MODE_CONTIGUOUS << u"约翰福音 3:16"_s << false;
        // In contiguous mode, "bor" is not a whole word, so the phrase finds nothing.
        QTest::newRow("not a whole word") << u"only bor Son"_s << MODE_CONTIGUOUS << QString() << false;
        QTest::newRow("gap: words between") << u"loved Son"_s << MODE_GAP << u"约翰福音 3:16"_s << false;
        QTest::newRow("contiguous: not in a row") << u"loved Son"_s << MODE_CONTIGUOUS << QString() << false;
        // Gap mode still keeps the order of the words: "Son loved" does not match the verse that
        // "loved Son" matches.
        QTest::newRow("gap keeps the order") << u"Son loved"_s << MODE_GAP << QString() << false;
        QTest::newRow("two phrases") << u"sister's hands, ring"_s << MODE_CONTIGUOUS << u"创世记 24:30"_s << false;
        // A query of only spaces and punctuation gives no words, so the total is 0.
        QTest::newRow("nothing to search") << u" , ; "_s << MODE_GAP << QString() << false;
    }

    void queries()
    {
        QFETCH(QString, query);
        QFETCH(QString, mode);
        QFETCH(QString, first);
        QFETCH(bool, more_than_one);
        // This is the first page of 10 by both paths; first is the total and second is the listed
        // results.
        const SearchPage page = search_scripture(*m_english, query, {}, 10, 0, mode);
        const SearchPage scanned = search_words_by_scan(*m_english, query, {}, 10, 0, mode);
        QCOMPARE(page, scanned);
        // mode == MODE_GAP turns the mode string into the flag that expected_count takes.
        QCOMPARE(page.first, expected_count(query, mode == MODE_GAP));
        if (first.isEmpty()) {
            QCOMPARE(page.first, 0);
            return;
        }
        QVERIFY(!page.second.isEmpty());
        const SearchResult &hit = page.second.first();
        QCOMPARE(hit.book + u' ' + QString::number(hit.chapter) + u':' + hit.verse_label, first);
        QCOMPARE(page.first > 1, more_than_one);
    }

    // The scope and the pages behave as for the Chinese text; the memory and the scan agree.
    void scope_and_paging()
    {
        const QStringList psalms{u"诗篇"_s};
        // A limit of -1 is used here only for its total, to compare it with the scoped one.
        const SearchPage all = search_scripture(*m_english, u"lamp"_s, {}, -1, 0);
        const SearchPage scoped = search_scripture(*m_english, u"lamp"_s, psalms, 10, 0);
        QVERIFY(all.first > scoped.first);
        QVERIFY(scoped.first > 10);
        for (const SearchResult &result : scoped.second)
            QCOMPARE(result.book, u"诗篇"_s);
        QCOMPARE(scoped, search_words_by_scan(*m_english, u"lamp"_s, psalms, 10, 0));
        const SearchPage second = search_scripture(*m_english, u"lamp"_s, psalms, 10, 10);
        QCOMPARE(second.first, scoped.first);
        QCOMPARE(second, search_words_by_scan(*m_english, u"lamp"_s, psalms, 10, 10));
        QVERIFY(second.second.first() != scoped.second.first());
        // An offset far past the end still reports the full total but lists nothing.
        const SearchPage beyond = search_scripture(*m_english, u"lamp"_s, psalms, 10, 100000);
        QCOMPARE(beyond.first, scoped.first);
        QVERIFY(beyond.second.isEmpty());
    }

    void highlights()
    {
        // Words are lowercased and kept once in the order they first appear: the second "only" and
        // the comma add nothing.
        QCOMPARE(word_search_highlights(u"Only born SON, only"_s), (QStringList{u"only"_s, u"born"_s, u"son"_s}));
    }

    // While the words are still being read on the worker, the scan answers the same.
    void answer_before_the_index_is_ready()
    {
        // A new database on the same file: its index is not ready until prepare_scripture_search
        // starts building it.
        BibleDatabase fresh(m_english->path());
        QVERIFY(!fresh.verse_text_index().ready());
        // The scan answer is taken first, while no index exists yet.
        const SearchPage scanned = search_words_by_scan(fresh, u"light"_s, {}, 10, 0);
        prepare_scripture_search(fresh);
        // wait() blocks until the worker has finished, so the check of ready() that follows is not
        // racing it.
        fresh.verse_text_index().wait();
        QVERIFY(fresh.verse_text_index().ready());
        QVERIFY(fresh.verse_text_index().ready()->reads_words());
        QCOMPARE(search_scripture(fresh, u"light"_s, {}, 10, 0), scanned);
    }
};

QTEST_GUILESS_MAIN(TestWordSearch)
#include "tst_word_search.moc"
