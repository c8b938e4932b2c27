// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixture_db.h"

#include "core/canonical_books.h"
#include "core/sqlite_statement.h"
#include "usfx_importer.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <sqlite3.h>

namespace veridane::test {

namespace {

// Builds the SQLite scripture fixtures the tests read. A Db wrapper opens a file and ends the test
// process through qFatal on any SQL failure, so callers never check results. The two make_*
// functions create tables, walk the canonical books with fixture_chapters and fixture_verses to
// generate rows, and insert each table's rows in one transaction. Verse text comes from
// fixture_verse_text and fixture_second_text, which return a few fixed verses and otherwise join
// two phrases chosen by a seed from chapter and verse, so a reference gives the same text in every
// run. exec_sql and insert_rows expose the wrapper for tables a test builds itself.
struct Db
{
    sqlite3 *handle = nullptr;
    explicit Db(const QString &path)
    {
        // sqlite3_open creates the file when it does not exist, which is how the make_* functions
        // start an empty database after removing the old one.
        if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK)
            qFatal("cannot open fixture database %s", qPrintable(path));
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const QString &sql)
    {
        char *message = nullptr;
        // A statement error aborts the whole run, printing SQLite's message together with the
        // failing SQL.
        if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("fixture SQL failed: %s\n%s", message, qPrintable(sql));
    }
    void insert(const QString &sql, const QList<QVariantList> &rows)
    {
        // All rows go into one BEGIN/COMMIT, so thousands of verse inserts do not each commit
        // separately.
        exec(QStringLiteral("BEGIN"));
        for (const QVariantList &row : rows) {
            // A statement is prepared per row; SQLite numbers parameters from 1, hence i + 1
            // below.
            SqliteStatement stmt(handle, sql);
            if (!stmt.ok())
                qFatal("fixture SQL failed: %s", qPrintable(stmt.error()));
            for (int i = 0; i < row.size(); ++i)
                stmt.bind(i + 1, row[i]);
            stmt.next();
            // A failed step is detected through a non-empty error() after next().
            if (!stmt.error().isEmpty())
                qFatal("fixture insert failed: %s", qPrintable(stmt.error()));
        }
        exec(QStringLiteral("COMMIT"));
    }
};

// Exactly eight phrases: the callers index with seed % 8 and (seed + 3) % 8, so changing the count
// means changing those moduli.
const QString PHRASES[] = {
    QStringLiteral("起初神创造天地。"),       QStringLiteral("地是空虚混沌，渊面黑暗；"),
    QStringLiteral("神的灵运行在水面上。"),   QStringLiteral("耶和华是我的牧者，我必不致缺乏。"),
    QStringLiteral("你的话是我脚前的灯，"),   QStringLiteral("是我路上的光。"),
    QStringLiteral("太初有道，道与神同在，"), QStringLiteral("道就是神。"),
};

// Also indexed modulo 8, like PHRASES.
const QString ENGLISH_PHRASES[] = {
    QStringLiteral("In the beginning God created the heavens and the earth."),
    QStringLiteral("The earth was formless and empty."),
    QStringLiteral("Yahweh is my shepherd; I shall lack nothing."),
    QStringLiteral("Your word is a lamp to my feet,"),
    QStringLiteral("and a light for my path."),
    QStringLiteral("In the beginning was the Word,"),
    QStringLiteral("and the Word was with God, and the Word was God."),
    QStringLiteral("Love never fails."),
};

// Chapters and verses of a book in the standard fixture.
int fixture_chapters(const QString &name)
{
    // Any book other than these three gets 3 chapters.
    if (name == u"创世记")
        return 24;
    if (name == u"诗篇")
        return 150;
    if (name == u"约翰福音")
        return 21;
    return 3;
}

// For example 诗篇 119 gives 176 verses, 诗篇 5 gives 6, 约翰福音 3 gives 36 and 约翰福音 4 gives 10.
int fixture_verses(const QString &name, int chapter)
{
    if (name == u"创世记" && chapter == 24)
        return 67;
    if (name == u"诗篇" && chapter == 119)
        return 176;
    if (name == u"约翰福音" && chapter == 3)
        return 36;
    return name == u"诗篇" ? 6 : 10;
}

} // namespace

void exec_sql(const QString &path, const QStringList &statements)
{
    Db db(path);
    for (const QString &sql : statements)
        db.exec(sql);
}

void insert_rows(const QString &path, const QString &sql, const QList<QVariantList> &rows)
{
    Db db(path);
    db.insert(sql, rows);
}

QString fixture_verse_text(const QString &book, int chapter, int verse)
{
    if (book == u"约翰福音" && chapter == 3 && verse == 16)
        return QStringLiteral("神爱世人，甚至将他的独生子赐给他们，叫一切信他的，不至灭亡，反得永生。");
    if (book == u"约翰福音" && chapter == 3 && verse == 17)
        return QStringLiteral("因为神差他的儿子降世，不是要定世人的罪，乃是要叫世人因他得救。");
    // This verse carries only a placeholder, while the translation fixture gives 24:29 and 24:30
    // separate English texts.
    if (book == u"创世记" && chapter == 24 && verse == 30)
        return QStringLiteral("-");
    // For 创世记 1:1, seed = 31 + 1 = 32, so the text is "创世记1：1 " followed by PHRASES[0] and
    // PHRASES[3] (35 % 8).
    const int seed = chapter * 31 + verse;
    return book + QString::number(chapter) + u'：' + QString::number(verse) + u' '
           + PHRASES[seed % 8] + PHRASES[(seed + 3) % 8];
}

QString fixture_second_text(const QString &book, int chapter, int verse)
{
    if (book == u"约翰福音" && chapter == 3 && verse == 16)
        return QStringLiteral("For God so loved the world, that he gave his only born Son, that whoever believes in "
                              "him should not perish, but have eternal life.");
    // An empty string means the verse gets no row, since make_translation_fixture skips empty
    // texts.
    if (book == u"约翰福音" && chapter == 3 && verse == 17)
        return QString();
    if (book == u"创世记" && chapter == 24 && verse == 29)
        return QStringLiteral("Rebekah had a brother, and his name was Laban. Laban ran out to the man, to the spring.");
    if (book == u"创世记" && chapter == 24 && verse == 30)
        return QStringLiteral("When he saw the ring, and the bracelets on his sister’s hands, he came to the man.");
    // For 创世记 1:1, seed 32 gives "创世记 1:1 " + ENGLISH_PHRASES[0] + ' ' + ENGLISH_PHRASES[3]; the
    // book name stays in Chinese.
    const int seed = chapter * 31 + verse;
    return QStringLiteral("%1 %2:%3 ").arg(book).arg(chapter).arg(verse) + ENGLISH_PHRASES[seed % 8] + u' '
           + ENGLISH_PHRASES[(seed + 3) % 8];
}

QString make_translation_fixture(const QString &dir, const QString &file_name)
{
    const QString path = QDir(dir).filePath(file_name);
    // Removing the file first lets the CREATE TABLE statements run on an empty database; a second
    // call on the same path would otherwise hit existing tables and qFatal.
    QFile::remove(path);
    Db db(path);
    db.exec(QStringLiteral("CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE Books (id INTEGER PRIMARY KEY, ShortName TEXT, Pinyin TEXT, "
                           "LongName TEXT, ChapterCount INTEGER, Code TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE Info (Key TEXT PRIMARY KEY, Value TEXT)"));
    QList<QVariantList> books;
    QList<QVariantList> verses;
    // Book ids are 1-based positions in CANONICAL_BOOKS, the same numbering the standard fixture
    // uses, so both databases refer to books alike.
    for (int i = 0; i < int(CANONICAL_BOOKS.size()); ++i) {
        const QString name = canonical_name(i);
        books.append({i + 1, canonical_abbreviation(i), tools::pinyin_code(i), name, fixture_chapters(name),
                      tools::usfm_code(i)});
        for (int chapter = 1; chapter <= fixture_chapters(name); ++chapter) {
            // 诗篇 1 gets one extra verse: 6 from fixture_verses plus 1 gives a verse 7 that the
            // standard fixture does not have.
            const int count = fixture_verses(name, chapter) + (name == u"诗篇" && chapter == 1 ? 1 : 0);
            for (int verse = 1; verse <= count; ++verse) {
                const QString text = fixture_second_text(name, chapter, verse);
                if (!text.isEmpty())
                    verses.append({i + 1, chapter, verse, text});
            }
        }
    }
    db.insert(QStringLiteral("INSERT INTO Books VALUES (?1, ?2, ?3, ?4, ?5, ?6)"), books);
    db.insert(QStringLiteral("INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"), verses);
    // The index is created after the rows are in, so a duplicate (Book, Chapter, Verse) among them
    // makes this statement fail and qFatal.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX BibleReference ON Bible (Book, Chapter, Verse)"));
    db.insert(QStringLiteral("INSERT INTO Info VALUES (?1, ?2)"),
              {{QStringLiteral("name"), QStringLiteral("Test English Bible")},
               {QStringLiteral("abbreviation"), QStringLiteral("TEB")},
               {QStringLiteral("language"), QStringLiteral("en")},
               {QStringLiteral("copyright"), QStringLiteral("PUBLIC DOMAIN")}});
    return path;
}

QString make_standard_fixture(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("和合本.db"));
    QFile::remove(path);
    Db db(path);
    db.exec(QStringLiteral("CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE Books (id INTEGER PRIMARY KEY, ShortName TEXT, Pinyin TEXT, "
                           "LongName TEXT, ChapterCount INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE Titles (Book INTEGER, Chapter INTEGER, Verse INTEGER, Title TEXT)"));

    QList<QVariantList> books;
    QList<QVariantList> verses;
    for (int i = 0; i < int(CANONICAL_BOOKS.size()); ++i) {
        const QString name = canonical_name(i);
        const int chapters = fixture_chapters(name);
        books.append({i + 1, canonical_abbreviation(i), tools::pinyin_code(i), name, chapters});
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            const int count = fixture_verses(name, chapter);
            for (int verse = 1; verse <= count; ++verse)
                verses.append({i + 1, chapter, verse, fixture_verse_text(name, chapter, verse)});
        }
    }
    db.insert(QStringLiteral("INSERT INTO Books VALUES (?1, ?2, ?3, ?4, ?5)"), books);
    db.insert(QStringLiteral("INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"), verses);
    db.exec(QStringLiteral("CREATE INDEX idx_bible ON Bible (Book, Chapter, Verse)"));
    // The book id is a literal, so it depends on that book's position in CANONICAL_BOOKS staying
    // fixed.
    db.insert(QStringLiteral("INSERT INTO Titles VALUES (?1, ?2, ?3, ?4)"),
              {{43, 3, 1, QStringLiteral("重生的道理（约3:1-21）")}, {43, 3, 16, QStringLiteral("神爱世人")}});
    return path;
}

QString real_database_path()
{
    // Empty both when the variable is unset and when it names something that is not a regular
    // file, so a test can skip on either.
    const QString path = qEnvironmentVariable("VERIDANE_REAL_DB");
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

} // namespace veridane::test
