// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A SWORD module turned into a translation database, checked against libsword itself: Debian's
// World English Bible (engWEB2015eb) converted by the builder's command line, then compared with
// what libsword reports for every verse; the text rules on small markup fixtures; the errors.

#include "sword_importer.h"

#include "core/bible_database.h"
#include "core/canonical_books.h"
#include "core/scripture_search.h"
#include "support/test_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <map>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;
using veridane::BibleDatabase;
using veridane::tools::prepare_entry_markup;
using veridane::tools::settle_plain_text;
using veridane::tools::translation_file_name;

namespace {

// Names the module for libsword lookups and for the builder's command line; info_table expects it
// stored as "module", and the unknown-module test expects the error text to contain it.
const QString MODULE = QStringLiteral("engWEB2015eb");
// Compared with the zero-based book loop index in verses(), so it selects the 22nd book in the KJV
// order.
constexpr int SONG_OF_SONGS = 21;
// The word-break mark as a one-character string; prepare_entry_markup leaves it where markup was
// removed, and stored verse text must never contain it.
const QString MARK(QChar{veridane::tools::WORD_BREAK_MARK});

// One verse as libsword renders it with footnotes, Strong's numbers and the rest switched off.
struct SwordVerse
{
    // Zero-based, in the KJV book order that canonical_name also takes.
    int book = 0; // canonical index
    int chapter = 0;
    int verse = 0;
    // Whitespace-simplified rendering; empty when libsword gives the verse no text, and every
    // check below skips such verses.
    QString text;
};

// Every verse of the 66 books, read through libsword's own plain rendering and numbered by
// libsword's own mapping onto the KJV versification.
class SwordReference
{
public:
    // Options and the plain markup filter are set before the module is fetched, so every later
    // renderText yields plain text without notes, cross-references, Strong's numbers or morphology
    // tags.
    SwordReference()
    {
        // Keeps libsword's log to errors, so scanning the library adds no routine messages to the
        // test output.
        sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
        m_manager = std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN));
        for (const char *option : {"Footnotes", "Cross-references", "Strong's Numbers", "Morphological Tags"})
            m_manager->setGlobalOption(option, "Off");
        // getModule gives null when the module is not installed; installed() reports that, and
        // verses() must not be called then.
        m_module = m_manager->getModule(MODULE.toUtf8().constData());
    }

    bool installed() const { return m_module != nullptr; }

    // Walks the module's own versification book by book and records each verse under the KJV
    // chapter and verse that libsword maps it to, so two source verses can yield the same KJV
    // number and the list may hold duplicates.
    QList<SwordVerse> verses() const
    {
        QList<SwordVerse> verses;
        std::unique_ptr<sword::SWKey> holder(m_module->createKey());
        // A reference cast throws std::bad_cast if the module's key is not a VerseKey, which ends
        // the run instead of walking a non-Bible module.
        auto &key = dynamic_cast<sword::VerseKey &>(*holder);
        // With intros off, chapter 0 and verse 0 headings are never addressed.
        key.setIntros(false);
        // The KJV key that every source position is mapped into.
        sword::VerseKey target;
        target.setVersificationSystem("KJV");
        target.setIntros(false);
        const auto *manager = sword::VersificationMgr::getSystemVersificationMgr();
        const auto *kjv = manager->getVersificationSystem("KJV");
        const auto *own = manager->getVersificationSystem(key.getVersificationSystem());
        static const QRegularExpression speakers(u"<speaker\\b[^>]*>.*?</speaker>"_s);
        for (int book = 0; book < 66; ++book) {
            const char *osis = kjv->getBook(book)->getOSISName();
            // The book number found by OSIS name is one-based here, so 1 is subtracted to index
            // getBook; bounds then come from the module's own system rather than the KJV.
            const auto *source = own->getBook(own->getBookNumberByOSISName(osis) - 1);
            for (int chapter = 1; chapter <= source->getChapterMax(); ++chapter) {
                for (int verse = 1; verse <= source->getVerseMax(chapter); ++verse) {
                    // Positions the key by text such as "3John 1:15", a verse the source numbering
                    // has even where the KJV does not.
                    key.setText(QStringLiteral("%1 %2:%3").arg(QLatin1String(osis)).arg(chapter).arg(verse).toUtf8().constData());
                    m_module->setKey(key);
                    QString text;
                    if (book == SONG_OF_SONGS) {
                        // Its speaker labels ("Lover", "Beloved") are no part of the verse text.
                        QString raw = QString::fromUtf8(m_module->getRawEntry());
                        // The lazy .*? removes each speaker element separately; renderText on the
                        // edited string still applies the plain filter.
                        raw.remove(speakers);
                        text = QString::fromUtf8(m_module->renderText(raw.toUtf8().constData()).c_str());
                    } else {
                        text = QString::fromUtf8(m_module->renderText().c_str());
                    }
                    // Collapses the line breaks and doubled spaces of poetry and trims both ends;
                    // an empty rendering stays empty.
                    text = text.simplified();
                    // Bounds are cleared and the position mapped from the source key, then the
                    // key's pending error is popped so each verse's mapping starts clean.
                    target.clearBounds();
                    target.positionFrom(key);
                    target.popError();
                    // The book stays the loop index, while chapter and verse are the KJV ones from
                    // target.
                    verses.append({book, int(target.getChapter()), int(target.getVerse()), text});
                }
            }
        }
        return verses;
    }

private:
    std::unique_ptr<sword::SWMgr> m_manager;
    // Owned by m_manager, so it is valid only while the manager lives.
    sword::SWModule *m_module = nullptr;
};

// Lets comparisons ignore all whitespace: "born Son" and "bornSon" both become "bornSon", so a
// place where libsword glued words across a dropped note still matches.
QString without_spaces(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

} // namespace

// initTestCase builds the database once and reads libsword's verses once; every test then reads
// m_db_path and m_sword rather than converting again.
class TestSwordImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_db_path;
    // libsword's reference verses, shared by the counting, text and search tests.
    QList<SwordVerse> m_sword;
    qint64 m_conversion_ms = 0;
    // The builder's standard output, printed after the run and shown if the database file is
    // missing.
    QString m_summary;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The module must be checked before the builder runs, so a machine without it skips the
        // whole case.
        const SwordReference reference;
        if (!reference.installed())
            QSKIP("the SWORD module engWEB2015eb is not installed (Debian package sword-text-web)");
        // The builder's own command line, naming the file from the module's abbreviation.
        QProcess builder;
        QElapsedTimer timer;
        timer.start();
        // Only the output directory is given; the builder chooses the file name itself, which is
        // expected to be WEB.db, made from the module's abbreviation.
        builder.start(veridane::test::builder_executable(), {QStringLiteral("--sword"), MODULE, m_dir.path()});
        // A two-minute limit; on timeout waitForFinished returns false and the case fails.
        QVERIFY(builder.waitForFinished(120000));
        // Measures the whole child process including startup, hence the "whole process" label in
        // the log.
        m_conversion_ms = timer.elapsed();
        m_summary = QString::fromLocal8Bit(builder.readAllStandardOutput());
        QCOMPARE(builder.exitCode(), 0);
        m_db_path = m_dir.filePath(QStringLiteral("WEB.db"));
        // On failure the message carries both standard output and standard error.
        QVERIFY2(QFile::exists(m_db_path), qPrintable(m_summary + builder.readAllStandardError()));
        // Read after conversion so the timing above covers only the builder.
        m_sword = reference.verses();
        qInfo().noquote() << m_summary.trimmed() << "(whole process" << m_conversion_ms << "ms)";
    }

    // Verses per book as libsword counts them: every verse with text, numbered by libsword's own
    // mapping (verses that map onto one number count once).
    void verse_counts_per_book_match_libsword()
    {
        // A set per book keeps each KJV number once, so source verses merged onto one number count
        // once, matching the rule above.
        std::map<int, std::set<std::pair<int, int>>> expected;
        for (const SwordVerse &verse : std::as_const(m_sword)) {
            if (!verse.text.isEmpty())
                expected[verse.book].insert({verse.chapter, verse.verse});
        }
        BibleDatabase db(m_db_path);
        int total = 0;
        for (int book = 0; book < 66; ++book) {
            const QString name = veridane::canonical_name(book);
            int rows = 0;
            for (int chapter = 1; chapter <= db.get_chapter_count(name); ++chapter) {
                // A logical verse spans start to end, so each adds end - start + 1; a unit from 14
                // to 16 counts 3 rows.
                for (const veridane::LogicalVerse &unit : db.get_logical_verses(name, chapter))
                    rows += unit.end - unit.start + 1;
            }
            QVERIFY2(rows == int(expected[book].size()),
                     qPrintable(QStringLiteral("%1: %2 rows, libsword %3").arg(name).arg(rows).arg(expected[book].size())));
            total += rows;
        }
        // The module numbers 31,104 verses of these books (NRSVA). Nine have no text of their own:
        // 3 John 1:15 and Revelation 12:18, which the WEB keeps in the verse before as the KJV
        // does, and seven that it gives only in footnotes (Luke 17:36, Acts 8:37, 15:34, 24:7, and
        // Romans 16:25-27, which it places after 14:23).
        QCOMPARE(total, 31095);
    }

    // Every verse keeps libsword's words and punctuation: only white space differs, and a psalm
    // may begin with its superscription, which libsword's own rendering moves out of the verse.
    void text_is_libsword_text_with_word_breaks_kept()
    {
        BibleDatabase db(m_db_path);
        // A Strong's number as a standalone word: H or G followed by three to five digits, such as
        // G2316.
        static const QRegularExpression strongs(QStringLiteral("\\b[HG]\\d{3,5}\\b"));
        int checked = 0;
        for (const SwordVerse &verse : std::as_const(m_sword)) {
            if (verse.text.isEmpty())
                continue;
            // The display info's second part is the verse text; the book is named by its canonical
            // name.
            const QString ours = db.get_verse_display_info(veridane::canonical_name(verse.book), verse.chapter, verse.verse).second;
            // endsWith rather than equality leaves room for a psalm superscription at the start of
            // our text, which libsword's rendering drops.
            QVERIFY2(without_spaces(ours).endsWith(without_spaces(verse.text)),
                     qPrintable(QStringLiteral("%1 %2:%3\n ours: %4\n sword: %5")
                                    .arg(verse.book).arg(verse.chapter).arg(verse.verse).arg(ours, verse.text)));
            // No leftover tags, entities, word-break marks or Strong's numbers may reach stored
            // text.
            QVERIFY2(!ours.contains(u'<') && !ours.contains(u'>') && !ours.contains(u'&') && !ours.contains(MARK)
                         && !strongs.match(ours).hasMatch(),
                     qPrintable(ours));
            // Stored text must already be simplified: no leading, trailing or doubled whitespace.
            QCOMPARE(ours, ours.simplified());
            ++checked;
        }
        // The same total as the stored rows, so every libsword verse with text was looked up.
        QCOMPARE(checked, 31095);
    }

    void known_verses_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("text");
        // A footnote between "God" and "created": libsword's plain rendering glues them.
        QTest::newRow("Genesis 1:1") << u"创世记"_s << 1 << 1 << u"In the beginning, God created the heavens and the earth."_s;
        QTest::newRow("John 3:16") << u"约翰福音"_s << 3 << 16
                                   << u"For God so loved the world, that he gave his only born Son, that whoever believes "
                                      "in him should not perish, but have eternal life."_s;
        // Poetry lines become one line; the stanza's Hebrew letter is no part of the verse.
        QTest::newRow("Psalm 119:176") << u"诗篇"_s << 119 << 176
                                       << u"I have gone astray like a lost sheep. Seek your servant, for I don’t forget "
                                          "your commandments."_s;
        QTest::newRow("Psalm 119:1, no ALEPH") << u"诗篇"_s << 119 << 1
                                               << u"Blessed are those whose ways are blameless, who walk according to "
                                                  "Yahweh’s law."_s;
        // The superscription stays at the start of verse 1, as in the Chinese text.
        QTest::newRow("Psalm 3:1") << u"诗篇"_s << 3 << 1
                                   << u"A Psalm by David, when he fled from Absalom his son. Yahweh, how my adversaries "
                                      "have increased! Many are those who rise up against me."_s;
        // NRSVA numbers 15 verses here, but the WEB keeps the greeting in verse 14, as the KJV
        // does: verse 15 has no text of its own.
        QTest::newRow("3 John 1:14") << u"约翰三书"_s << 1 << 14
                                     << u"but I hope to see you soon. Then we will speak face to face. Peace be to you. "
                                        "The friends greet you. Greet the friends by name."_s;
        // An empty expected string: the database returns no text for this verse.
        QTest::newRow("3 John 1:15") << u"约翰三书"_s << 1 << 15 << QString();
        // Only a footnote ("TR adds …") in the WEB: no verse.
        QTest::newRow("Acts 8:37") << u"使徒行传"_s << 8 << 37 << QString();
    }

    void known_verses()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, text);
        BibleDatabase db(m_db_path);
        QCOMPARE(db.get_verse_display_info(book, chapter, verse).second, text);
    }

    void info_table()
    {
        BibleDatabase db(m_db_path);
        QCOMPARE(db.info().value(QStringLiteral("name")), QStringLiteral("World English Bible with Deuterocanon"));
        QCOMPARE(db.info().value(QStringLiteral("abbreviation")), QStringLiteral("WEB"));
        QCOMPARE(db.info().value(QStringLiteral("language")), QStringLiteral("en"));
        QCOMPARE(db.info().value(QStringLiteral("copyright")), QStringLiteral("PUBLIC DOMAIN"));
        QCOMPARE(db.info().value(QStringLiteral("module")), MODULE);
        QCOMPARE(db.info().value(QStringLiteral("source_versification")), QStringLiteral("NRSVA"));
        QCOMPARE(db.info().value(QStringLiteral("versification")), QStringLiteral("KJV"));
        // The same book index as the Chinese database: only the canonical books, in order.
        QCOMPARE(db.book_names().size(), 66);
        QCOMPARE(db.book_names().first(), QStringLiteral("创世记"));
        QCOMPARE(db.book_names().last(), QStringLiteral("启示录"));
    }

    // English searches counted against the module: every verse of libsword's own text that holds
    // the words (a phrase's words may stand glued where libsword dropped a note between them).
    void english_search_counts_match_the_module_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("patterns"); // all must match libsword's text, without case
        // MODE_GAP with a bare pattern, so "loved" and "beloved" count as hits too.
        QTest::newRow("one word, inside longer ones") << u"love"_s << veridane::MODE_GAP << QStringList{u"love"_s};
        // [^\p{L}\p{N}]* allows any run of non-letters and non-digits between the words, none
        // included, so both "eternal life" and a glued "eternallife" match.
        QTest::newRow("a phrase") << u"eternal life"_s << veridane::MODE_CONTIGUOUS
                                  << QStringList{u"\\beternal[^\\p{L}\\p{N}]*life\\b"_s};
        QTest::newRow("a phrase of three words") << u"in the beginning"_s << veridane::MODE_CONTIGUOUS
                                                 << QStringList{u"\\bin[^\\p{L}\\p{N}]*the[^\\p{L}\\p{N}]*beginning\\b"_s};
        // Both patterns must match somewhere in the verse, in either order.
        QTest::newRow("two words, both") << u"faith, hope"_s << veridane::MODE_GAP
                                         << QStringList{u"faith"_s, u"hope"_s};
    }

    void english_search_counts_match_the_module()
    {
        QFETCH(QString, query);
        QFETCH(QString, mode);
        QFETCH(QStringList, patterns);
        QList<QRegularExpression> expressions;
        for (const QString &pattern : patterns)
            expressions.append(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                               | QRegularExpression::UseUnicodePropertiesOption));
        int expected = 0;
        for (const SwordVerse &verse : std::as_const(m_sword)) {
            // all_of over the patterns: a verse counts only if each pattern matches its libsword
            // text.
            if (!verse.text.isEmpty() && std::all_of(expressions.cbegin(), expressions.cend(), [&](const QRegularExpression &e) {
                    return e.match(verse.text).hasMatch();
                }))
                ++expected;
        }
        // More than ten hits keeps the comparison from passing on a trivial count.
        QVERIFY(expected > 10);
        BibleDatabase db(m_db_path);
        QVERIFY(veridane::reads_by_words(db));
        // A page of 10 from offset 0 with no book filter; page.first is the total number of hits,
        // not the page size.
        const veridane::SearchPage page = veridane::search_scripture(db, query, {}, 10, 0, mode);
        QCOMPARE(page.first, expected);
        // The indexed search must give exactly the same page as a full scan with the same
        // arguments.
        QCOMPARE(page, veridane::search_words_by_scan(db, query, {}, 10, 0, mode));
    }

    void markup_rules_data()
    {
        QTest::addColumn<QString>("source_type");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("rendered"); // what the plain rendering makes of the prepared markup
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("prepared");
        // Each row gives the raw entry, the prepared markup expected from it, a plain rendering of
        // that markup, and the text settle_plain_text must make of the rendering.
        const QString note = u"<note placement=\"foot\">a note</note>"_s;
        // A note between letters becomes MARK, which settles to one space: "born Son".
        QTest::newRow("note between words") << u"OSIS"_s << u"born" + note + u"Son" << u"born" + MARK + u"Son"
                                            << u"born Son"_s << u"born" + MARK + u"Son";
        // Before punctuation MARK settles to nothing, giving "world, that".
        QTest::newRow("note before a comma") << u"OSIS"_s << u"world" + note + u", that" << u"world" + MARK + u", that"
                                             << u"world, that"_s << u"world" + MARK + u", that";
        QTest::newRow("note after an opening quote") << u"OSIS"_s << u"“" + note + u"Let" << u"“" + MARK + u"Let"
                                                     << u"“Let"_s << u"“" + MARK + u"Let";
        QTest::newRow("note between a comma and a quote") << u"OSIS"_s << u"said," + note + u"“Let"
                                                          << u"said," + MARK + u"“Let" << u"said, “Let"_s
                                                          << u"said," + MARK + u"“Let";
        // Beside an existing space MARK adds no second space.
        QTest::newRow("note beside a space") << u"OSIS"_s << u"God " + note + u"said" << u"God " + MARK + u"said"
                                             << u"God said"_s << u"God " + MARK + u"said";
        QTest::newRow("note before a dash") << u"OSIS"_s << u"Yahweh" + note + u"—and" << u"Yahweh" + MARK + u"—and"
                                            << u"Yahweh—and"_s << u"Yahweh" + MARK + u"—and";
        // A verse holding only a note settles to an empty string, which means no verse.
        QTest::newRow("verse of only a note") << u"OSIS"_s << note << MARK << QString() << MARK;
        // A canonical psalm title stays in the prepared markup with MARK after it; the rendering's
        // line break settles to one space.
        QTest::newRow("psalm title kept")
            << u"OSIS"_s << u"<title canonical=\"true\" type=\"psalm\">A Psalm by David.</title>Yahweh"_s
            << u"A Psalm by David.\n" + MARK + u"Yahweh" << u"A Psalm by David. Yahweh"_s
            << u"<title canonical=\"true\" type=\"psalm\">A Psalm by David.</title>" + MARK + u"Yahweh";
        // Though typed psalm like the row above, this title is removed and replaced by MARK.
        QTest::newRow("Hebrew letter left out") << u"OSIS"_s << u"<title canonical=\"true\" type=\"psalm\">ALEPH</title>Blessed"_s
                                                << MARK + u"Blessed" << u"Blessed"_s << MARK + u"Blessed";
        QTest::newRow("section heading left out") << u"OSIS"_s << u"<title type=\"section\">The Fall</title>Now"_s
                                                  << MARK + u"Now" << u"Now"_s << MARK + u"Now";
        // The speaker element goes, and the space after it survives in the rendering but not in
        // the settled text.
        QTest::newRow("speaker label left out") << u"OSIS"_s << u"<speaker>Lover</speaker> If you"_s
                                                << MARK + u" If you" << u"If you"_s << MARK + u" If you";
        // GBF notes follow the same rule as OSIS notes.
        QTest::newRow("GBF note") << u"GBF"_s << u"God<RF>a note<Rf>created"_s << u"God" + MARK + u"created"
                                  << u"God created"_s << u"God" + MARK + u"created";
        // <l/> is left as it stands; the rendering's line breaks and trailing spaces settle to
        // single spaces.
        QTest::newRow("poetry lines") << u"OSIS"_s << u"line one,<l/>line two"_s << u"line one,\n line two  \n"_s
                                      << u"line one, line two"_s << u"line one,<l/>line two"_s;
    }

    void markup_rules()
    {
        QFETCH(QString, source_type);
        QFETCH(QString, raw);
        QFETCH(QString, rendered);
        QFETCH(QString, plain);
        QFETCH(QString, prepared);
        // The two steps are checked separately: preparation on the raw entry, settling on the
        // given rendering.
        QCOMPARE(prepare_entry_markup(raw, source_type), prepared);
        QCOMPARE(settle_plain_text(rendered), plain);
    }

    void file_name_from_the_abbreviation_data()
    {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("file");
        QTest::newRow("WEB") << u"WEB"_s << u"engWEB2015eb"_s << u"WEB.db"_s;
        // An empty abbreviation falls back to the module name.
        QTest::newRow("no abbreviation") << QString() << u"KJV"_s << u"KJV.db"_s;
        // Dots, slashes and spaces are dropped: "../x/ y" leaves "xy".
        QTest::newRow("path characters dropped") << u"../x/ y"_s << u"m"_s << u"xy.db"_s;
        // When neither name leaves any usable character, the generic name is used.
        QTest::newRow("nothing usable") << u"圣经"_s << u"中文"_s << u"translation.db"_s;
    }

    void file_name_from_the_abbreviation()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, module);
        QFETCH(QString, file);
        QCOMPARE(translation_file_name(abbreviation, module), file);
    }

    // An unknown module names the installed ones; the existing output stays as it was.
    void unknown_module_fails_and_keeps_the_output()
    {
        // An existing output with known content, to show that a failed run leaves it untouched.
        const QString target = m_dir.filePath(QStringLiteral("kept.db"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        QProcess builder;
        builder.start(veridane::test::builder_executable(), {QStringLiteral("--sword"), QStringLiteral("NoSuchBible"), target});
        QVERIFY(builder.waitForFinished(60000));
        // Exit code 1 for a run that fails; usage errors give 2.
        QCOMPARE(builder.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(builder.readAllStandardError());
        QVERIFY2(error.contains(u"NoSuchBible") && error.contains(MODULE), qPrintable(error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // No leftover file with .tmp added to the target's name.
        QVERIFY(!QFile::exists(target + u".tmp"));
    }

    // --sword-path reads only the given library (here a copy of the module's entry).
    void sword_path_reads_that_library_only()
    {
        QTemporaryDir library;
        QVERIFY(QDir().mkpath(library.filePath(QStringLiteral("mods.d"))));
        // Relies on Debian's library location under /usr/share/sword.
        QFile conf(QStringLiteral("/usr/share/sword/mods.d/engWEB2015eb.conf"));
        QVERIFY(conf.copy(library.filePath(QStringLiteral("mods.d/web.conf"))));
        // The data stays where Debian put it, reached through a link from the library's root.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/sword/modules"), library.filePath(QStringLiteral("modules"))));

        const QString target = m_dir.filePath(QStringLiteral("from-path.db"));
        QProcess builder;
        builder.start(veridane::test::builder_executable(),
                      {QStringLiteral("--sword"), MODULE, QStringLiteral("--sword-path"), library.path(), target});
        QVERIFY(builder.waitForFinished(120000));
        QVERIFY2(builder.exitCode() == 0, builder.readAllStandardError().constData());
        // Same text as the Genesis 1:1 row of known_verses, so the conversion through --sword-path
        // matches the default one.
        QCOMPARE(BibleDatabase(target).get_verse_display_info(u"创世记"_s, 1, 1).second,
                 u"In the beginning, God created the heavens and the earth."_s);

        QProcess missing;
        // A library path that does not exist must fail with exit code 1.
        missing.start(veridane::test::builder_executable(), {QStringLiteral("--sword"), MODULE, QStringLiteral("--sword-path"),
                                                             m_dir.filePath(QStringLiteral("nowhere")), target});
        QVERIFY(missing.waitForFinished(60000));
        QCOMPARE(missing.exitCode(), 1);
    }

    void usage_errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no module") << QStringList{u"--sword"_s};
        QTest::newRow("no output") << QStringList{u"--sword"_s, MODULE};
        // Only one output path is accepted.
        QTest::newRow("two outputs") << QStringList{u"--sword"_s, MODULE, u"a.db"_s, u"b.db"_s};
        QTest::newRow("unknown option") << QStringList{u"--sword"_s, MODULE, u"--fast"_s, u"a.db"_s};
    }

    void usage_errors()
    {
        QFETCH(QStringList, arguments);
        QProcess builder;
        // Any relative output such as a.db would land in the temporary directory.
        builder.setWorkingDirectory(m_dir.path());
        builder.start(veridane::test::builder_executable(), arguments);
        QVERIFY(builder.waitForFinished(60000));
        // Each argument mistake gives exit code 2, distinct from the 1 of a failed conversion.
        QCOMPARE(builder.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSwordImport)
#include "tst_sword_import.moc"
