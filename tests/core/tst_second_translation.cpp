// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The second translation: which databases the folders offer (and why one cannot be used), and
// how its verses pair with the Chinese logical verses (merged verses, verses either side lacks).

#include "core/bible_database.h"
#include "core/errors.h"
#include "core/scripture_selection.h"
#include "core/second_translation.h"
#include "support/fixture_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// If the file cannot be opened for writing, qFatal stops the run so that later checks never meet a
// missing file.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

} // namespace

// Both databases are opened once in initTestCase and shared by every test function. Because m_dir
// is declared first, it is destroyed last, after the two objects that read files inside it.
class TestSecondTranslation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_chinese;
    std::unique_ptr<SecondTranslation> m_english;

    // The selection is first normalized against the Chinese database, which can widen it to a
    // whole merged verse, and that database's rows are fetched. attach then fills each row's
    // second_text in place, so it must run after the rows exist.
    QList<VerseRow> rows_of(const ScriptureSelection &selection)
    {
        QList<VerseRow> rows = m_chinese->get_selection_verses(normalize_selection(*m_chinese, selection));
        m_english->attach(*m_chinese, selection.book(), rows);
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_chinese = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
        m_english = std::make_unique<SecondTranslation>(test::make_translation_fixture(m_dir.path()));
    }

    // Each row gives a one-chapter range, the labels expected for the Chinese rows, and the paired
    // translation text per row. A row with no translation verse expects an empty string, and
    // several translation verses on one row are joined with a space.
    void pairing_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("second");
        const QString john16 = test::fixture_second_text(u"约翰福音"_s, 3, 16);
        QTest::newRow("one verse") << u"约翰福音"_s << 3 << 16 << 16 << QStringList{u"16"_s} << QStringList{john16};
        // 3:17 is missing from the translation: the Chinese verse stands alone.
        QTest::newRow("a verse the translation lacks")
            << u"约翰福音"_s << 3 << 16 << 18 << QStringList{u"16"_s, u"17"_s, u"18"_s}
            << QStringList{john16, QString(), test::fixture_second_text(u"约翰福音"_s, 3, 18)};
        // 创 24:29-30 is one Chinese verse: both English verses go with it, in order.
        QTest::newRow("merged verse")
            << u"创世记"_s << 24 << 30 << 30 << QStringList{u"29-30"_s}
            << QStringList{test::fixture_second_text(u"创世记"_s, 24, 29) + u' ' + test::fixture_second_text(u"创世记"_s, 24, 30)};
        // 诗篇 1:7 exists only in the translation: it goes with the chapter's last Chinese verse.
        QTest::newRow("a verse the Chinese lacks")
            << u"诗篇"_s << 1 << 5 << 6 << QStringList{u"5"_s, u"6"_s}
            << QStringList{test::fixture_second_text(u"诗篇"_s, 1, 5),
                           test::fixture_second_text(u"诗篇"_s, 1, 6) + u' ' + test::fixture_second_text(u"诗篇"_s, 1, 7)};
    }

    void pairing()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, second);
        // No verse count is passed, so the given start and end are kept as they are.
        const QList<VerseRow> rows = rows_of(ScriptureSelection::single_chapter(book, chapter, start, end));
        QStringList got_labels;
        QStringList got_second;
        for (const VerseRow &row : rows) {
            got_labels.append(row.label);
            got_second.append(row.second_text);
        }
        QCOMPARE(got_labels, labels);
        QCOMPARE(got_second, second);
    }

    // Across chapters each row is paired in its own chapter.
    void pairing_across_chapters()
    {
        // 3:36 and 4:1 are consecutive verses in separate chapters, so each row must be paired
        // with its own chapter's text.
        const ScriptureSelection across(u"约翰福音"_s, {VerseSpan(3, 36, 36), VerseSpan(4, 1, 1)});
        const QList<VerseRow> rows = rows_of(across);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].second_text, test::fixture_second_text(u"约翰福音"_s, 3, 36));
        QCOMPARE(rows[1].second_text, test::fixture_second_text(u"约翰福音"_s, 4, 1));
    }

    // A whole chapter shows every verse of the translation exactly once.
    void a_chapter_shows_each_verse_once()
    {
        // Verses 1 to 67 cover chapter 24, which includes the merged 29-30 row. Counting each
        // English text in the joined rows shows that none is lost and that none is repeated across
        // rows.
        const QList<VerseRow> rows = rows_of(ScriptureSelection::single_chapter(u"创世记"_s, 24, 1, 67));
        QStringList all;
        for (const VerseRow &row : rows)
            all.append(row.second_text);
        const QString joined = all.join(u' ');
        for (int verse = 1; verse <= 67; ++verse)
            QCOMPARE(joined.count(test::fixture_second_text(u"创世记"_s, 24, verse)), 1);
    }

    void names_and_credit()
    {
        // The label puts the abbreviation in full-width brackets after the name, and the credit
        // joins 和合本 and the translation's name with " · ".
        QCOMPARE(m_english->entry().name, u"Test English Bible"_s);
        QCOMPARE(m_english->entry().abbreviation, u"TEB"_s);
        QCOMPARE(m_english->entry().label(), u"Test English Bible（TEB）"_s);
        QCOMPARE(m_english->credit(), u"和合本 · Test English Bible"_s);
    }

    // The folders offer every database but the Chinese one, the first folder winning a name;
    // files that are not scripture databases are listed with the reason.
    void finding_translations()
    {
        // resources holds the Chinese database, TEB.db, a 4096-byte file of 'x' and a text file.
        // data holds a database whose Bible table has no rows, a second TEB.db and Other.db.
        QTemporaryDir resources;
        QTemporaryDir data;
        test::make_standard_fixture(resources.path());
        test::make_translation_fixture(resources.path(), u"TEB.db"_s);
        write_bytes(resources.filePath(u"broken.db"_s), QByteArray(4096, 'x'));
        write_bytes(resources.filePath(u"notes.txt"_s), "not a database");
        test::exec_sql(data.filePath(u"empty.db"_s), {u"CREATE TABLE Bible (Book, Chapter, Verse, Scripture)"_s});
        test::make_translation_fixture(data.path(), u"TEB.db"_s);
        test::make_translation_fixture(data.path(), u"Other.db"_s);

        // The folders are derived from the Chinese database's location and the data folder,
        // cleaned, with resources first.
        const QStringList folders = translation_folders(resources.filePath(u"和合本.db"_s), data.path());
        QCOMPARE(folders, (QStringList{QDir::cleanPath(resources.path()), QDir::cleanPath(data.path())}));
        const QList<TranslationEntry> found = find_translations(folders);
        QStringList files;
        for (const TranslationEntry &entry : found)
            files.append(entry.file_name);
        // notes.txt and the Chinese database are absent from the list. data's TEB.db is dropped
        // because resources already offers that name, and resources' files come first. Within each
        // folder, broken.db comes before TEB.db and empty.db before Other.db.
        QCOMPARE(files, (QStringList{u"broken.db"_s, u"TEB.db"_s, u"empty.db"_s, u"Other.db"_s}));
        QCOMPARE(found[1].path, resources.filePath(u"TEB.db"_s));
        QVERIFY(found[1].usable());
        // An unusable file is still listed, with a message that names it and says whether it is
        // not a database or has no verses.
        QCOMPARE(found[0].error, u"译本数据库 broken.db 无法读取（不是可用的经文数据库），只显示和合本经文。"_s);
        QCOMPARE(found[2].error, u"译本数据库 empty.db 无法读取（没有经文），只显示和合本经文。"_s);
        QVERIFY(found[3].usable());
        // Without an Info table the file's name names it.
        test::exec_sql(data.filePath(u"Other.db"_s), {u"DROP TABLE Info"_s});
        QCOMPARE(read_translation_entry(data.filePath(u"Other.db"_s)).label(), u"Other"_s);

        // locate_translation looks a name up through the same folders, so TEB.db resolves to the
        // resources copy. A missing file yields an entry with a not-found message, and the broken
        // file is found but not usable.
        QCOMPARE(locate_translation(u"TEB.db"_s, folders).path, resources.filePath(u"TEB.db"_s));
        QCOMPARE(locate_translation(u"gone.db"_s, folders).error, u"找不到译本数据库 gone.db，只显示和合本经文。"_s);
        QVERIFY(!locate_translation(u"broken.db"_s, folders).usable());
    }

    void opening_a_broken_database_fails_with_the_message()
    {
        QTemporaryDir dir;
        // The file begins with the SQLite header text followed by zeros, so it looks like a
        // database but cannot be read.
        write_bytes(dir.filePath(u"bad.db"_s), QByteArray("SQLite format 3") + QByteArray(2000, '\0'));
        try {
            SecondTranslation broken(dir.filePath(u"bad.db"_s));
            // This is reached only if the constructor returns instead of throwing.
            QFAIL("a broken database opened");
        } catch (const RuntimeError &error) {
            QVERIFY2(error.message().startsWith(u"译本数据库 bad.db 无法读取"_s), qPrintable(error.message()));
        }
        // A path with no file throws FileNotFoundError rather than RuntimeError.
        QVERIFY_THROWS_EXCEPTION(FileNotFoundError, SecondTranslation(dir.filePath(u"none.db"_s)));
    }
};

// As in the other tests, the class is in this .cpp file, so the moc output is included here and
// the test runs without a GUI.
QTEST_GUILESS_MAIN(TestSecondTranslation)
#include "tst_second_translation.moc"
