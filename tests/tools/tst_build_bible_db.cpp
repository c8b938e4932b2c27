// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The scripture database builder: the real CUV file end to end, the text rules on small
// fixtures, malformed sources, safe replacement of the target, the CLI exit codes and the
// pinyin book codes.

#include "usfx_importer.h"

#include "core/canonical_books.h"
#include "core/errors.h"
#include "support/test_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using veridane::tools::build_bible_database;
using veridane::tools::ImportStats;
using veridane::tools::pinyin_code;
using veridane::tools::usfm_book_index;

namespace {

// Built during static initialization from shared_dir(), so VERIDANE_SHARED_DIR has to be set
// before the test binary starts.
const QString REAL_SOURCE = veridane::test::shared_dir() + u"/data/cuv-simplified.usfx.xml";
// Compared both with the Book column and with the running book count in
// realFile_matchesSourceText, and both of those start at 1.
constexpr int SONG_ID = 22; // 雅歌, 1-based as stored

// Read-only access to a built database, just enough for assertions.
class Db
{
public:
    explicit Db(const QString &path)
    {
        // Opening read-only makes a missing file fail instead of creating an empty database. A
        // failed open may still return a handle, which holds the message and must be closed; m_db
        // is then nulled so that ok() reports the failure.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("open failed");
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~Db() { sqlite3_close(m_db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    bool ok() const { return m_db != nullptr; }
    QString error() const { return m_error; }

    // Returns every row as a list of column values: integers as int, NULL as an invalid QVariant,
    // and everything else as text. When prepare fails the result is empty and error() holds
    // SQLite's message, so an empty list alone does not tell "no rows" from "bad SQL".
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {})
    {
        QList<QVariantList> result;
        sqlite3_stmt *stmt = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error;
            return result;
        }
        // Parameters bind by position, so ?1 is params[0]. Only int QVariants bind as integers;
        // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer is a temporary
        // that dies at the end of the statement.
        for (int i = 0; i < params.size(); ++i) {
            if (params[i].typeId() == QMetaType::Int)
                sqlite3_bind_int(stmt, i + 1, params[i].toInt());
            else
                sqlite3_bind_text(stmt, i + 1, params[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        // The loop stops at SQLITE_DONE and also on any step error; such an error is not reported,
        // and the rows read so far are returned.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                    row.append(sqlite3_column_int(stmt, c));
                else if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    row.append(QVariant());
                else
                    row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            }
            result.append(row);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        const auto result = rows(sql, params);
        // This is the first column of the first row, or an invalid QVariant when there is no row
        // or the query failed.
        return result.isEmpty() ? QVariant() : result.first().value(0);
    }

    QVariant verse(int book, int chapter, int verse)
    {
        // Book is the 1-based canonical position, as stored.
        return value(QStringLiteral("SELECT Scripture FROM Bible WHERE Book=?1 AND Chapter=?2 AND Verse=?3"),
                     {book, chapter, verse});
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// A USFX document whose body starts on line 3, so error line numbers in the tables are easy to read.
QByteArray usfx(const QByteArray &body)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<usfx>\n" + body + "\n</usfx>\n";
}

QString write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // qFatal ends the whole run, because every check after a failed fixture write would report
    // misleading results.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which callers check as a missing source.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &dir)
{
    // Hidden entries are included and names are sorted, so before and after listings compare
    // exactly and no leftover file can slip past.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

int canonical_index_of(const QString &name)
{
    // A linear search of the canonical table by full name; it returns -1 when the name is absent,
    // so callers that add 1 get 0 and can detect it.
    for (int i = 0; i < int(veridane::CANONICAL_BOOKS.size()); ++i) {
        if (veridane::canonical_name(i) == name)
            return i;
    }
    return -1;
}

quint64 ref_key(int book, int chapter, int verse)
{
    // Packs a reference into one key, with 20 bits each for chapter and verse and the book above
    // bit 40. For example, 43, 3, 16 gives (43<<40)|(3<<20)|16. Keys stay distinct while chapter
    // and verse stay below 2^20.
    return (quint64(book) << 40) | (quint64(chapter) << 20) | quint64(verse);
}

} // namespace

// The realFile tests share one database, built once in initTestCase from the full source. Every
// other test builds small fixtures in its own temporary folder, so those tests do not depend on
// each other.
class TestBuildBibleDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void realFile_stats();
    void realFile_verseCounts_data();
    void realFile_verseCounts();
    void realFile_verses_data();
    void realFile_verses();
    void realFile_matchesSourceText();
    void realFile_nonBmpVerse();
    void realFile_booksTable();
    void realFile_storageShape();

    void textRules_data();
    void textRules();
    void orderingAndBooksTable();
    void malformed_data();
    void malformed();
    void existingTarget();
    void writeFailureLeavesNoTemp_data();
    void writeFailureLeavesNoTemp();
    void executable_data();
    void executable();

    void pinyin_data();
    void pinyin();
    void pinyinTable();

private:
    QTemporaryDir m_dir;
    QString m_realDb; // empty when the CUV source is not available
    ImportStats m_realStats;
};

// Skips rather than fails when m_realDb is empty, which happens when the source was absent. The
// do/while(false) makes the macro behave as one statement after an if.
#define REQUIRE_REAL_DB()                                                                                         \
    do {                                                                                                          \
        if (m_realDb.isEmpty())                                                                                   \
            QSKIP(qPrintable(QStringLiteral("scripture source not found at %1").arg(REAL_SOURCE)));               \
    } while (false)

void TestBuildBibleDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without the source, initTestCase still passes, and each realFile test skips through
    // REQUIRE_REAL_DB.
    if (!QFileInfo::exists(REAL_SOURCE))
        return;
    // The file name is non-ASCII, so the full import also runs against a Unicode target path.
    const QString db = m_dir.filePath(QStringLiteral("和合本.db"));
    QElapsedTimer timer;
    timer.start();
    m_realStats = build_bible_database(REAL_SOURCE, db);
    qInfo("full import took %lld ms", static_cast<long long>(timer.elapsed()));
    // Set last, so the realFile tests only ever read a database whose build returned.
    m_realDb = db;
}

// ---- the real file -------------------------------------------------------------------------

void TestBuildBibleDb::realFile_stats()
{
    REQUIRE_REAL_DB();
    // Fixed counts for the CUV source. Placeholders are verses stored as "-", and labels_removed
    // counts the bracketed labels dropped from book 22.
    QCOMPARE(m_realStats.books, 66);
    QCOMPARE(m_realStats.chapters, 1189);
    QCOMPARE(m_realStats.verses, 31100);
    QCOMPARE(m_realStats.placeholders, 69);
    QCOMPARE(m_realStats.labels_removed, 41);

    Db db(m_realDb);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible")).toInt(), 31100);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE Scripture='-'")).toInt(), 69);
    // No placeholder phrase survives in any verse; each one became "-".
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE instr(Scripture, '并于上节') > 0")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(DISTINCT Book) FROM Bible")).toInt(), 66);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Book, Chapter FROM Bible)")).toInt(), 1189);
    // A successful build leaves no temporary file beside the database.
    QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

void TestBuildBibleDb::realFile_verseCounts_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("chapter"); // 0 = the whole book
    QTest::addColumn<int>("rows");

    QTest::newRow("创世记") << QStringLiteral("创世记") << 0 << 1533;
    QTest::newRow("诗篇") << QStringLiteral("诗篇") << 0 << 2460;
    QTest::newRow("历代志上 21 (corrected)") << QStringLiteral("历代志上") << 21 << 30;
    QTest::newRow("历代志上 22 (renumbered)") << QStringLiteral("历代志上") << 22 << 19;
    QTest::newRow("诗篇 119") << QStringLiteral("诗篇") << 119 << 176;
    QTest::newRow("约翰福音 3") << QStringLiteral("约翰福音") << 3 << 36;
    QTest::newRow("犹大书") << QStringLiteral("犹大书") << 0 << 25;
    QTest::newRow("启示录 22") << QStringLiteral("启示录") << 22 << 21;
}

void TestBuildBibleDb::realFile_verseCounts()
{
    REQUIRE_REAL_DB();
    QFETCH(QString, book);
    QFETCH(int, chapter);
    QFETCH(int, rows);
    // canonical_index_of returns -1 for an unknown name, so the id becomes 0 and fails the next
    // check instead of quietly querying book 0.
    const int id = canonical_index_of(book) + 1;
    QVERIFY(id > 0);
    Db db(m_realDb);
    const QVariant count =
        chapter == 0 ? db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE Book=?1"), {id})
                     : db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE Book=?1 AND Chapter=?2"), {id, chapter});
    QCOMPARE(count.toInt(), rows);
}

void TestBuildBibleDb::realFile_verses_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("prefixOnly");

    QTest::newRow("Genesis 1:1") << QStringLiteral("创世记") << 1 << 1 << QStringLiteral("起初神创造天地。") << false;
    QTest::newRow("Genesis 24:29 holds 29-30")
        << QStringLiteral("创世记") << 24 << 29 << QStringLiteral("利百加有一个哥哥，名叫拉班") << true;
    QTest::newRow("Genesis 24:30 merged") << QStringLiteral("创世记") << 24 << 30 << QStringLiteral("-") << false;
    QTest::newRow("John 3:16") << QStringLiteral("约翰福音") << 3 << 16
                               << QStringLiteral("神爱世人，甚至将他的独生子赐给他们") << true;
    QTest::newRow("Psalm title kept in verse 1")
        << QStringLiteral("诗篇") << 3 << 1 << QStringLiteral("（大卫逃避他儿子押沙龙的时候作的诗）耶和华啊") << true;
    QTest::newRow("Song 1:2 label at start")
        << QStringLiteral("雅歌") << 1 << 2 << QStringLiteral("愿他用口与我亲嘴；因你的爱情比酒更美。") << false;
    QTest::newRow("Song 1:4 two labels mid-verse")
        << QStringLiteral("雅歌") << 1 << 4
        << QStringLiteral("愿你吸引我，我们就快跑跟随你。王带我进了内室，我们必因你欢喜快乐。"
                          "我们要称赞你的爱情，胜似称赞美酒。她们爱你是理所当然的。")
        << false;
    QTest::newRow("Song 2:1 note kept, label gone")
        << QStringLiteral("雅歌") << 2 << 1 << QStringLiteral("我是沙仑的玫瑰花〔或作：水仙花〕，是谷中的百合花。")
        << false;
    QTest::newRow("Revelation 22:21") << QStringLiteral("启示录") << 22 << 21
                                      << QStringLiteral("愿主耶稣的恩惠常与众圣徒同在。阿们！") << false;
}

void TestBuildBibleDb::realFile_verses()
{
    REQUIRE_REAL_DB();
    QFETCH(QString, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    QFETCH(QString, expected);
    QFETCH(bool, prefixOnly);
    Db db(m_realDb);
    const QVariant text = db.verse(canonical_index_of(book) + 1, chapter, verse);
    QVERIFY2(text.isValid(), "verse missing");
    // Prefix rows check the start of the verse and also require more text after it, so a verse cut
    // off right after the expected prefix still fails.
    if (prefixOnly) {
        QVERIFY2(text.toString().startsWith(expected), qPrintable(text.toString()));
        QVERIFY(text.toString().size() > expected.size());
    } else {
        QCOMPARE(text.toString(), expected);
    }
}

// Every verse slot of the source against the database, with the source read by a plain
// regular expression instead of the importer: catches shifted numbering, lost or truncated
// text and any rule applied where it should not be.
void TestBuildBibleDb::realFile_matchesSourceText()
{
    REQUIRE_REAL_DB();
    const QString source = QString::fromUtf8(read_file(REAL_SOURCE));
    QVERIFY(!source.isEmpty());

    Db db(m_realDb);
    QHash<quint64, QString> stored;
    for (const QVariantList &row : db.rows(QStringLiteral("SELECT Book, Chapter, Verse, Scripture FROM Bible")))
        stored.insert(ref_key(row[0].toInt(), row[1].toInt(), row[2].toInt()), row[3].toString());
    // QHash keeps one value per key, so 31100 entries means no two rows share a book, chapter and
    // verse.
    QCOMPARE(stored.size(), 31100);

    // Each match is one of three tokens, told apart by which group captured: group 1 is a book
    // code, group 2 a chapter number, and groups 3 and 4 a verse number and its text. The lazy .*?
    // with dot-matches-all stops at the first <ve/>, even across newlines.
    static const QRegularExpression token(
        QStringLiteral(R"re(<book id="([^"]+)"|<c id="(\d+)"/>|<v id="(\d+)"/>(.*?)<ve/>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // Matches full-width bracketed text without nested brackets, such as ［新娘］.
    static const QRegularExpression label(QStringLiteral("［[^［］]+］"));

    int book = 0;
    int chapter = 0;
    int compared = 0;
    int songVersesWithBrackets = 0;
    QStringList mismatches;
    for (auto it = token.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        if (m.hasCaptured(1)) {
            // The book count stands for the 1-based canonical id, because the source lists books
            // in order.
            ++book;
            // The file is in canonical order, so position and code must agree for all 66 codes.
            QCOMPARE(usfm_book_index(m.captured(1)), book - 1);
            continue;
        }
        if (m.hasCaptured(2)) {
            chapter = m.captured(2).toInt();
            continue;
        }
        const int verse = m.captured(3).toInt();
        QString expected = m.captured(4).trimmed();
        // The placeholder becomes "-" only when it is the whole trimmed text, as in the importer's
        // rule checked by textRules.
        if (expected == QStringLiteral("并于上节"))
            expected = QStringLiteral("-");
        // Labels are removed only in book 22; in any other book, brackets stay in the expected
        // text exactly as written.
        if (book == SONG_ID && expected.contains(u'［')) {
            ++songVersesWithBrackets;
            expected = expected.remove(label).trimmed();
        }
        ++compared;
        // A missing row gets a marker that no verse text can equal, so it counts as a mismatch.
        const QString actual = stored.value(ref_key(book, chapter, verse), QStringLiteral("<missing>"));
        // Only the first three mismatches are kept so the failure message stays readable, while
        // compared still counts every verse.
        if (actual != expected && mismatches.size() < 3)
            mismatches << QStringLiteral("%1 %2:%3 stored \"%4\" expected \"%5\"")
                              .arg(book)
                              .arg(chapter)
                              .arg(verse)
                              .arg(actual, expected);
    }
    QCOMPARE(book, 66);
    QCOMPARE(compared, 31100);
    // This fixed count shows the scan saw the same labelled verses as the importer's
    // labels_removed total implies.
    QCOMPARE(songVersesWithBrackets, 37);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
    // No full-width bracket of either kind remains in book 22, including unpaired ones the label
    // pattern would not match.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE Book=?1 AND "
                                     "(instr(Scripture, '［') > 0 OR instr(Scripture, '］') > 0)"),
                      {SONG_ID})
                 .toInt(),
             0);
}

void TestBuildBibleDb::realFile_nonBmpVerse()
{
    REQUIRE_REAL_DB();
    const QString source = QString::fromUtf8(read_file(REAL_SOURCE));
    const QString rare = QStringLiteral("𫈟");
    QCOMPARE(rare.size(), 2); // a surrogate pair: the point of this test
    const qsizetype at = source.indexOf(rare);
    QVERIFY2(at > 0, "the source no longer contains 𫈟");

    // Locate the reference around the first occurrence by walking back through the markup.
    static const QRegularExpression idAttr(QStringLiteral(R"re(id="([^"]+)")re"));
    // Finds the nearest given tag before the rare character and reads the first id attribute after
    // it. This recovers the book, chapter and verse in effect at that point.
    const auto idBefore = [&](const QString &tag) {
        const qsizetype tagAt = source.lastIndexOf(tag, at);
        return idAttr.match(source, tagAt).captured(1);
    };
    const int book = usfm_book_index(idBefore(QStringLiteral("<book "))) + 1;
    const int chapter = idBefore(QStringLiteral("<c ")).toInt();
    const int verse = idBefore(QStringLiteral("<v ")).toInt();
    // The verse text starts after the '>' that closes the <v .../> tag and ends at the next <ve/>.
    const qsizetype textStart = source.indexOf(u'>', source.lastIndexOf(QStringLiteral("<v "), at)) + 1;
    const QString expected = source.mid(textStart, source.indexOf(QStringLiteral("<ve/>"), at) - textStart).trimmed();

    // [^<]* keeps each match inside the plain text of one verse, so each match is one verse
    // containing the character before any tag.
    static const QRegularExpression verseWithRare(QStringLiteral("<v id=\"\\d+\"/>[^<]*𫈟"));
    int sourceVerses = 0;
    for (auto it = verseWithRare.globalMatch(source); it.hasNext(); it.next())
        ++sourceVerses;
    // Requiring more than one verse makes the count comparison below cover more than the single
    // verse located above.
    QVERIFY(sourceVerses > 1);

    Db db(m_realDb);
    QVERIFY(expected.contains(rare));
    QCOMPARE(db.verse(book, chapter, verse).toString(), expected);
    // toUtf8 turns the surrogate pair into one four-byte character, which must match how the
    // database holds the text for instr to find it.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE instr(Scripture, ?1) > 0"), {rare}).toInt(),
             sourceVerses);
}

void TestBuildBibleDb::realFile_booksTable()
{
    REQUIRE_REAL_DB();
    Db db(m_realDb);
    // The two subqueries derive each book's chapter count from the Bible rows, once as a distinct
    // count and once as a maximum. Both equalling ChapterCount also rules out gaps in chapter
    // numbering.
    const auto books = db.rows(QStringLiteral(
        "SELECT b.id, b.ShortName, b.Pinyin, b.LongName, b.ChapterCount, "
        "(SELECT COUNT(DISTINCT Chapter) FROM Bible WHERE Book=b.id), (SELECT MAX(Chapter) FROM Bible WHERE Book=b.id) "
        "FROM Books b ORDER BY rowid"));
    QCOMPARE(books.size(), 66);
    for (int i = 0; i < 66; ++i) {
        const QVariantList &row = books[i];
        // Ids are 1-based canonical positions, in rowid order.
        QCOMPARE(row[0].toInt(), i + 1);
        QCOMPARE(row[1].toString(), veridane::canonical_abbreviation(i));
        QCOMPARE(row[2].toString(), pinyin_code(i));
        QCOMPARE(row[3].toString(), veridane::canonical_name(i));
        QCOMPARE(row[4].toInt(), row[5].toInt());
        QCOMPARE(row[4].toInt(), row[6].toInt());
    }
    // Names come from the program's table, not the file's <h> titles (创世纪, 腓利比书, 约翰壹书).
    QCOMPARE(books[0][3].toString(), QStringLiteral("创世记"));
    QCOMPARE(books[49][3].toString(), QStringLiteral("腓立比书"));
    QCOMPARE(books[61][3].toString(), QStringLiteral("约翰一书"));
    // Genesis has 50 chapters, Psalms (index 18) has 150, and Jude (index 64) has 1.
    QCOMPARE(books[0][4].toInt(), 50);
    QCOMPARE(books[18][4].toInt(), 150);
    QCOMPARE(books[64][4].toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT SUM(ChapterCount) FROM Books")).toInt(), 1189);
}

// What the reader relies on without checking: integer keys, text verses, rowid in reading
// order, and an index for reference lookups.
void TestBuildBibleDb::realFile_storageShape()
{
    REQUIRE_REAL_DB();
    Db db(m_realDb);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible WHERE typeof(Book)!='integer' OR "
                                     "typeof(Chapter)!='integer' OR typeof(Verse)!='integer' OR typeof(Scripture)!='text'"))
                 .toInt(),
             0);
    // Rowids run from 1 to 31100 across 31100 rows, so there are no gaps.
    QCOMPARE(db.value(QStringLiteral("SELECT MIN(rowid) || '-' || MAX(rowid) FROM Bible")).toString(),
             QStringLiteral("1-31100"));
    // Joins each row to the row with the next rowid and counts pairs whose reference does not
    // increase. The row-value comparison orders by book, then chapter, then verse, so any result
    // above zero means rowid order differs from reading order.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible a JOIN Bible b ON b.rowid = a.rowid + 1 "
                                     "WHERE (b.Book, b.Chapter, b.Verse) <= (a.Book, a.Chapter, a.Verse)"))
                 .toInt(),
             0);
    // This is John 3:16. The last column of EXPLAIN QUERY PLAN is its detail text, which must name
    // an index rather than a full scan.
    const auto plan = db.rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT Scripture FROM Bible WHERE Book=43 AND "
                                             "Chapter=3 AND Verse=16"));
    QVERIFY(!plan.isEmpty());
    QVERIFY2(plan.first().last().toString().contains(QStringLiteral("USING INDEX")),
             qPrintable(plan.first().last().toString()));
}

// ---- text rules on fixtures ----------------------------------------------------------------

void TestBuildBibleDb::textRules_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QByteArray>("raw"); // content of verse 1:2, as written in the XML
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("placeholders");
    QTest::addColumn<int>("labels");

    QTest::newRow("placeholder") << "GEN" << QByteArray("并于上节") << "-" << 1 << 0;
    QTest::newRow("placeholder with whitespace and newlines")
        << "GEN" << QByteArray("\n        并于上节  \n      ") << "-" << 1 << 0;
    QTest::newRow("placeholder in 雅歌") << "SNG" << QByteArray("并于上节") << "-" << 1 << 0;
    // The phrase counts as a placeholder only when it is the whole verse; trailing punctuation
    // keeps it as ordinary text.
    QTest::newRow("placeholder phrase inside longer text")
        << "GEN" << QByteArray("并于上节。") << "并于上节。" << 0 << 0;
    QTest::newRow("outer whitespace trimmed, inner kept")
        << "GEN" << QByteArray("\n   甲  乙\n丙 \n") << "甲  乙\n丙" << 0 << 0;
    QTest::newRow("translation notes kept")
        << "PSA" << QByteArray("（大卫的诗。）耶和华啊〔或作：主〕，") << "（大卫的诗。）耶和华啊〔或作：主〕，" << 0 << 0;
    QTest::newRow("雅歌 label at start") << "SNG" << QByteArray("［新娘］愿他用口与我亲嘴；") << "愿他用口与我亲嘴；" << 0
                                         << 1;
    QTest::newRow("雅歌 labels mid-verse")
        << "SNG" << QByteArray("快乐。［伴唱］我们要称赞。［新娘］她们爱你。") << "快乐。我们要称赞。她们爱你。" << 0 << 2;
    QTest::newRow("雅歌 long label, space after it")
        << "SNG" << QByteArray("［新娘的兄弟］ 我们有一小妹；") << "我们有一小妹；" << 0 << 1;
    // Without a closing bracket nothing is taken as a label, so the text stays and no label is
    // counted.
    QTest::newRow("雅歌 unclosed bracket kept") << "SNG" << QByteArray("［新娘 愿他") << "［新娘 愿他" << 0 << 0;
    QTest::newRow("brackets outside 雅歌 kept") << "PSA" << QByteArray("［新娘］不是标签") << "［新娘］不是标签" << 0 << 0;
    QTest::newRow("non-BMP character") << "LAM" << QByteArray("至终却苦似茵𫈟，") << "至终却苦似茵𫈟，" << 0 << 0;
    // A numeric character reference above U+FFFF must come out the same as the literal character
    // in the row before.
    QTest::newRow("non-BMP character reference") << "LAM" << QByteArray("茵&#x2B21F;") << "茵𫈟" << 0 << 0;
    QTest::newRow("XML escapes") << "GEN" << QByteArray("&lt;甲&gt; &amp; 乙") << "<甲> & 乙" << 0 << 0;
    QTest::newRow("footnote dropped") << "GEN" << QByteArray("甲<f>注：乙</f>丙") << "甲丙" << 0 << 0;
}

void TestBuildBibleDb::textRules()
{
    QFETCH(QString, book);
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    QFETCH(int, placeholders);
    QFETCH(int, labels);

    QTemporaryDir dir;
    // Verse 1:1 has fixed text next to the verse under test, so any rule that spills into a
    // neighbouring verse shows up in the 1:1 check.
    const QString source = write_file(dir.filePath(QStringLiteral("in.usfx.xml")),
                                      usfx("<book id=\"" + book.toLatin1() + "\"><h>标题</h>\n<c id=\"1\"/>\n"
                                           "<v id=\"1\"/>前一节。<ve/>\n<v id=\"2\"/>" + raw + "<ve/>\n</book>"));
    const QString target = dir.filePath(QStringLiteral("out.db"));
    const ImportStats stats = build_bible_database(source, target);
    QCOMPARE(stats.placeholders, placeholders);
    QCOMPARE(stats.labels_removed, labels);

    Db db(target);
    // usfm_book_index is 0-based, while the stored Book is 1-based.
    const int id = usfm_book_index(book) + 1;
    QCOMPARE(db.verse(id, 1, 2).toString(), expected);
    QCOMPARE(db.verse(id, 1, 1).toString(), QStringLiteral("前一节。"));
}

// Source order is not trusted: rows come out in canonical order with numeric sorting, and
// verses wrapped in paragraphs or missing their <ve/> still land in the right slot.
void TestBuildBibleDb::orderingAndBooksTable()
{
    QTemporaryDir dir;
    // Exodus comes before Genesis, the Genesis code is lower case, chapter 2 precedes chapter 1,
    // and verse 10 precedes verse 9. Chapter 1's verses also sit inside a <p> with no <ve/>.
    const QString source = write_file(dir.filePath(QStringLiteral("in.usfx.xml")),
                                      usfx("<book id=\"EXO\"><h>出埃及记</h><c id=\"1\"/><p><v id=\"1\"/>出一<ve/></p></book>\n"
                                           "<book id=\"gen\"><h>创世纪</h>\n"
                                           "<c id=\"2\"/><v id=\"10\"/>创二十<ve/><v id=\"9\"/>创二九<ve/>\n"
                                           "<c id=\"1\"/><p><v id=\"1\"/>创一一\n<v id=\"2\"/>创一二</p>\n"
                                           "</book>"));
    const QString target = dir.filePath(QStringLiteral("out.db"));
    const ImportStats stats = build_bible_database(source, target);
    // The counts cover only what the source holds: 2 books, 3 chapters and 5 verses.
    QCOMPARE(stats.books, 2);
    QCOMPARE(stats.chapters, 3);
    QCOMPARE(stats.verses, 5);

    Db db(target);
    const auto rows = db.rows(QStringLiteral("SELECT Book, Chapter, Verse, Scripture FROM Bible ORDER BY rowid"));
    const QList<QVariantList> expected{
        {1, 1, 1, QStringLiteral("创一一")}, {1, 1, 2, QStringLiteral("创一二")}, {1, 2, 9, QStringLiteral("创二九")},
        {1, 2, 10, QStringLiteral("创二十")}, {2, 1, 1, QStringLiteral("出一")},
    };
    // Rowid order is canonical order with numeric sorting, so 9 comes before 10, as text order
    // would not give.
    QCOMPARE(rows, expected);

    const auto books = db.rows(QStringLiteral("SELECT id, ShortName, Pinyin, LongName, ChapterCount FROM Books ORDER BY id"));
    // The Books table always lists all 66 books; a book absent from the source gets ChapterCount
    // 0, as Revelation does here.
    QCOMPARE(books.size(), 66);
    // LongName is 创世记 from the program's table, not the source's <h> title 创世纪.
    QCOMPARE(books[0], (QVariantList{1, QStringLiteral("创"), QStringLiteral("csj"), QStringLiteral("创世记"), 2}));
    QCOMPARE(books[1], (QVariantList{2, QStringLiteral("出"), QStringLiteral("cajj"), QStringLiteral("出埃及记"), 1}));
    QCOMPARE(books[65], (QVariantList{66, QStringLiteral("启"), QStringLiteral("qsl"), QStringLiteral("启示录"), 0}));
}

// ---- malformed sources ---------------------------------------------------------------------

void TestBuildBibleDb::malformed_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("line"); // 0 = no line expected in the message

    const QByteArray gen = "<book id=\"GEN\">\n<c id=\"1\"/>\n";
    QTest::newRow("missing file") << false << QByteArray() << "not found" << 0;
    QTest::newRow("empty file") << true << QByteArray() << "empty" << 0;
    QTest::newRow("not XML") << true << QByteArray("创世记 1:1 起初神创造天地。\n") << "not well-formed XML" << 1;
    QTest::newRow("truncated") << true << QByteArray("<?xml version='1.0'?>\n<usfx>\n<book id=\"GEN\"><c id=\"1\"/><v id=\"1\"/>起初")
                               << "not well-formed XML" << 0;
    QTest::newRow("mismatched tag") << true << usfx(gen + "<v id=\"1\"/>甲<ve/>\n</chapter>") << "not well-formed XML" << 6;
    // Any DTD, here one declaring an entity, is refused at its line, 2.
    QTest::newRow("DTD with entity")
        << true << QByteArray("<?xml version='1.0'?>\n<!DOCTYPE usfx [<!ENTITY x \"甲\">]>\n<usfx/>\n") << "DTD" << 2;
    QTest::newRow("wrong root element") << true << QByteArray("<?xml version='1.0'?>\n<html>\n</html>\n") << "<usfx>" << 2;
    QTest::newRow("no books") << true << usfx("") << "no books" << 0;
    QTest::newRow("book without verses") << true << usfx("<book id=\"GEN\"><h>创世记</h>\n</book>") << "no verses" << 4;
    QTest::newRow("unknown book code") << true << usfx("<book id=\"XYZ\">\n<c id=\"1\"/></book>") << "XYZ" << 3;
    QTest::newRow("book without id") << true << usfx("<book>\n<c id=\"1\"/></book>") << "without an id" << 3;
    QTest::newRow("duplicate book")
        << true << usfx(gen + "<v id=\"1\"/>甲<ve/></book>\n<book id=\"GEN\"><c id=\"1\"/></book>") << "twice" << 6;
    QTest::newRow("verse outside a book") << true << usfx("<v id=\"1\"/>甲<ve/>") << "outside a book" << 3;
    QTest::newRow("verse before chapter") << true << usfx("<book id=\"GEN\">\n<v id=\"1\"/>甲<ve/></book>")
                                          << "before any chapter" << 4;
    QTest::newRow("chapter id not a number") << true << usfx("<book id=\"GEN\">\n<c id=\"一\"/></book>")
                                             << "not a positive integer" << 4;
    QTest::newRow("chapter id zero") << true << usfx("<book id=\"GEN\">\n<c id=\"0\"/></book>") << "not a positive integer"
                                     << 4;
    QTest::newRow("verse id with letter") << true << usfx(gen + "<v id=\"1a\"/>甲<ve/></book>") << "\"1a\"" << 5;
    QTest::newRow("verse id range") << true << usfx(gen + "<v id=\"1-2\"/>甲<ve/></book>") << "not a positive integer" << 5;
    QTest::newRow("verse id negative") << true << usfx(gen + "<v id=\"-3\"/>甲<ve/></book>") << "not a positive integer"
                                       << 5;
    QTest::newRow("verse id missing") << true << usfx(gen + "<v/>甲<ve/></book>") << "not a positive integer" << 5;
    QTest::newRow("duplicate verse")
        << true << usfx(gen + "<v id=\"1\"/>甲<ve/>\n<v id=\"1\"/>乙<ve/></book>") << "duplicate verse GEN 1:1" << 6;
    // Text between the chapter tag and the first verse belongs to no verse, and the message quotes
    // it.
    QTest::newRow("text outside any verse") << true << usfx(gen + "漏掉的经文<v id=\"1\"/>甲<ve/></book>") << "漏掉的经文"
                                            << 5;
}

// Every malformed source fails with one line naming the file (and the line), and writes nothing.
void TestBuildBibleDb::malformed()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, fragment);
    QFETCH(int, line);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bad.usfx.xml"));
    if (exists)
        write_file(source, content);
    const QString target = dir.filePath(QStringLiteral("out.db"));

    QString message;
    try {
        build_bible_database(source, target);
        // Reaching QFAIL means no exception was thrown; it ends the test function.
        QFAIL("the build succeeded");
    } catch (const veridane::RuntimeError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("bad.usfx.xml")), qPrintable(message));
    QVERIFY2(message.contains(fragment), qPrintable(message));
    QVERIFY2(!message.contains(u'\n'), qPrintable(message));
    if (line > 0)
        QVERIFY2(message.contains(QStringLiteral("line %1:").arg(line)), qPrintable(message));
    // Nothing besides the source is left in the folder, neither a database nor a temporary file.
    // In the missing-file row the folder stays empty.
    QCOMPARE(entries(dir.path()), exists ? QStringList{QStringLiteral("bad.usfx.xml")} : QStringList{});
}

// ---- replacing the target ------------------------------------------------------------------

void TestBuildBibleDb::existingTarget()
{
    QTemporaryDir dir;
    const QString good = write_file(dir.filePath(QStringLiteral("good.usfx.xml")),
                                    usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"1\"/>起初神创造天地。<ve/></book>"));
    const QString bad = write_file(dir.filePath(QStringLiteral("bad.usfx.xml")),
                                   usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"1\"/>甲<ve/><v id=\"1\"/>乙<ve/></book>"));
    const QString target = dir.filePath(QStringLiteral("out.db"));
    const QByteArray oldContent("the database used last Sunday");
    write_file(target, oldContent);

    QVERIFY_THROWS_EXCEPTION(veridane::RuntimeError, build_bible_database(bad, target));
    QCOMPARE(read_file(target), oldContent);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".tmp")));

    // A temp file left by a crashed run must not get in the way.
    write_file(target + QStringLiteral(".tmp"), "half-written");
    // The build must succeed despite the stale .tmp, and then leave neither that file nor the old
    // content.
    build_bible_database(good, target);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral(".tmp")));
    Db db(target);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    QCOMPARE(db.verse(1, 1, 1).toString(), QStringLiteral("起初神创造天地。"));
    // Exactly one row, so nothing from the old file or the stale temporary file leaks in.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM Bible")).toInt(), 1);
}

void TestBuildBibleDb::writeFailureLeavesNoTemp_data()
{
    QTest::addColumn<QString>("target");
    // Paths are relative to the fixture folder; "taken" is created below as a folder with content.
    QTest::newRow("folder does not exist") << "missing/out.db";
    QTest::newRow("target is a folder") << "taken";
}

// Failures after parsing (cannot create, cannot rename) must also clean up after themselves.
void TestBuildBibleDb::writeFailureLeavesNoTemp()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString source = write_file(dir.filePath(QStringLiteral("in.usfx.xml")),
                                      usfx("<book id=\"GEN\"><c id=\"1\"/><v id=\"1\"/>甲<ve/></book>"));
    // A non-empty folder at the target name, which the build must fail on and leave exactly as it
    // was.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
    const QStringList before = entries(dir.path());

    QString message;
    try {
        build_bible_database(source, dir.filePath(target));
        QFAIL("the build succeeded");
    } catch (const veridane::RuntimeError &e) {
        message = e.message();
    }
    // The message names the target's file name, not just a generic failure.
    QVERIFY2(message.contains(QFileInfo(target).fileName()), qPrintable(message));
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(entries(dir.filePath(QStringLiteral("taken"))), QStringList{QStringLiteral("inside")});
}

// ---- the command-line tool -----------------------------------------------------------------

void TestBuildBibleDb::executable_data()
{
    QTest::addColumn<QStringList>("args"); // "GOOD", "BAD" and "OUT" are replaced by fixture paths
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedOutput"); // on stdout for 0, stderr otherwise
    QTest::addColumn<bool>("outputWritten");

    QTest::newRow("success") << QStringList{"GOOD", "OUT"} << 0 << "1 books, 1 chapters, 2 verses" << true;
    QTest::newRow("bad source") << QStringList{"BAD", "OUT"} << 1 << "bad.usfx.xml, line 3" << false;
    // Wrong argument counts give exit code 2 with a usage line, and no database is written.
    QTest::newRow("no arguments") << QStringList{} << 2 << "usage" << false;
    QTest::newRow("too many arguments") << QStringList{"GOOD", "OUT", "extra"} << 2 << "usage" << false;
}

void TestBuildBibleDb::executable()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedOutput);
    QFETCH(bool, outputWritten);

    QTemporaryDir dir;
    const QString good = write_file(dir.filePath(QStringLiteral("good.usfx.xml")),
                                    usfx("<book id=\"JUD\"><c id=\"1\"/><v id=\"1\"/>甲<ve/><v id=\"2\"/>并于上节<ve/></book>"));
    const QString bad = write_file(dir.filePath(QStringLiteral("bad.usfx.xml")), usfx("<book id=\"XYZ\"/>"));
    // The output name is non-ASCII, so it passes through the process argument list as Unicode.
    const QString out = dir.filePath(QStringLiteral("圣经.db"));
    for (QString &arg : args)
        arg = arg == u"GOOD" ? good : arg == u"BAD" ? bad : arg == u"OUT" ? out : arg;

    QProcess process;
    process.start(veridane::test::builder_executable(), args);
    // A 30-second limit applies; on timeout, errorString tells why the process did not finish.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    const QString shown = exitCode == 0 ? stdOut : stdErr;
    QVERIFY2(shown.contains(expectedOutput), qPrintable(shown));
    // The trimmed output holds no inner newline, so the tool prints exactly one line of summary or
    // error.
    QVERIFY2(!shown.trimmed().contains(u'\n'), qPrintable(shown));
    QCOMPARE(QFileInfo::exists(out), outputWritten);
    // No temporary file remains, whatever the outcome.
    QVERIFY(!QFileInfo::exists(out + QStringLiteral(".tmp")));
}

// ---- pinyin book codes ---------------------------------------------------------------------

void TestBuildBibleDb::pinyin_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("code");
    QTest::newRow("创世记") << "创世记" << "csj";
    QTest::newRow("出埃及记") << "出埃及记" << "cajj";
    QTest::newRow("撒母耳记上") << "撒母耳记上" << "smejs";
    QTest::newRow("传道书 (chuán)") << "传道书" << "cds";
    QTest::newRow("使徒行传 (zhuàn)") << "使徒行传" << "stxz";
    QTest::newRow("俄巴底亚书") << "俄巴底亚书" << "ebdys";
    QTest::newRow("撒迦利亚书") << "撒迦利亚书" << "sjlys";
    QTest::newRow("约翰福音") << "约翰福音" << "yhfy";
    QTest::newRow("腓立比书") << "腓立比书" << "flbs";
    QTest::newRow("帖撒罗尼迦前书") << "帖撒罗尼迦前书" << "tslnjqs";
    QTest::newRow("约翰一书") << "约翰一书" << "yhys";
    QTest::newRow("启示录") << "启示录" << "qsl";
}

void TestBuildBibleDb::pinyin()
{
    QFETCH(QString, book);
    QFETCH(QString, code);
    const int index = canonical_index_of(book);
    QVERIFY(index >= 0);
    QCOMPARE(pinyin_code(index), code);
}

// One letter per character, lower-case ASCII, and no two books share a code, so a typed code
// always picks exactly one book.
void TestBuildBibleDb::pinyinTable()
{
    static const QRegularExpression lowerAscii(QStringLiteral("^[a-z]+$"));
    QSet<QString> seen;
    for (int i = 0; i < 66; ++i) {
        const QString code = pinyin_code(i);
        QVERIFY2(lowerAscii.match(code).hasMatch(), qPrintable(code));
        // Lengths are compared in UTF-16 units, so each unit of the name has exactly one code
        // letter.
        QVERIFY2(code.size() == veridane::canonical_name(i).size(),
                 qPrintable(veridane::canonical_name(i) + QStringLiteral(" → ") + code));
        QVERIFY2(!seen.contains(code), qPrintable(QStringLiteral("shared code ") + code));
        seen.insert(code);
    }
    // Indexes outside 0 to 65 throw ValueError instead of returning a code.
    QVERIFY_THROWS_EXCEPTION(veridane::ValueError, pinyin_code(-1));
    QVERIFY_THROWS_EXCEPTION(veridane::ValueError, pinyin_code(66));
}

// QTEST_GUILESS_MAIN creates a core application without a GUI, which is enough for files, SQLite
// and child processes.
QTEST_GUILESS_MAIN(TestBuildBibleDb)
#include "tst_build_bible_db.moc"
